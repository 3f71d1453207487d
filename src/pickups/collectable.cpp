/*
 * Tints a pickup, sends it hopping and reports the player's first touch; _jumpTween joins the last
 * two, since a touch must stop the hop that JumpToGround started.
 */
#include "pickups/collectable.h"

#include "game/event_manager.h"
#include "game/game_layers.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "platform/tween/tweens.h"

void Collectable::reflect(engine::Fields<Collectable>& f) { f.field("_color", &Collectable::_color); }

void Collectable::SetColor(engine::Color color) {
  _color = color;
  engine::GameObject* mesh = gameObject().child(0);
  if (!mesh) return;
  if (auto* renderer = mesh->getComponent<engine::MeshRenderer>()) renderer->material()->setColor(color);
}

void Collectable::JumpToGround(engine::Vec3 targetPos) {
  _jumpTween = world().system<engine::Tweens>().jump(gameObject(), targetPos, kJumpPower, 1, kJumpDuration);
}

void Collectable::onTriggerEnter(engine::Collider& other) {
  if (other.gameObject().layer() != GameLayers::Player || _isHit) return;
  // The hop ends before the event goes out, so it cannot keep moving an object that a subscriber
  // has begun to place elsewhere.
  _jumpTween.kill();
  if (EventManager::OnCollectable.hasSubscribers()) EventManager::OnCollectable.raise(&gameObject(), _color);
  _isHit = true;
}
