/*
 * Routes contacts with the pair's shared trigger to one of its two gates by the world x of
 * whatever touched it. A bullet is used up and raises that gate, while the player takes it and
 * closes the pair through _isHit.
 */
#include "combat/gate_group_controller.h"

#include "combat/gate_controller.h"
#include "game/game_layers.h"
#include "game/record/persist_data.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/fx/haptics.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"

GateController* GateGroupController::GateAt(float worldX) const {
  engine::GameObject* gate = gameObject().child(worldX < 0 ? 0 : 1);
  return gate ? gate->getComponent<GateController>() : nullptr;
}

void GateGroupController::onTriggerEnter(engine::Collider& other) {
  if (_isHit) return;
  engine::GameObject& touching = other.gameObject();
  if (touching.layer() == GameLayers::Player) {
    if (GateController* gate = GateAt(touching.transform().position().x)) gate->UseSkill();
    // Set even when no gate was found on that side, so the pair is closed after the first player
    // contact either way.
    _isHit = true;
    return;
  }
  if (touching.layer() != GameLayers::Bullet) return;
  float bulletPower = PersistData::Instance().BulletPower;
  float bulletX = touching.transform().position().x;
  // With its layer changed, the bullet no longer passes the layer test above if it causes another
  // contact before it is gone.
  touching.setLayer(GameLayers::Default);  // counted here only
  world().system<engine::Tweens>().kill(touching);
  world().destroy(&touching);
  world().system<engine::Haptics>().soft();
  if (GateController* gate = GateAt(bulletX)) gate->IncreaseSkillAmountOnBulletHit(bulletPower);
}
