/*
 * Settles a money pickup within one trigger callback: layer test, payment, particle burst, then
 * destruction, with _isHit shutting out later contacts.
 */
#include "pickups/collect_money_controller.h"

#include "game/event_manager.h"
#include "game/game_layers.h"
#include "game/record/persist_data.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/physics/collider.h"
#include "player/player_controller.h"
#include "effects/particle_manager.h"

void CollectMoneyController::reflect(engine::Fields<CollectMoneyController>& f) {
  f.field("_isEndGameMoney", &CollectMoneyController::_isEndGameMoney);
}

void CollectMoneyController::onTriggerEnter(engine::Collider& other) {
  if (_isHit) return;
  engine::GameObject& touching = other.gameObject();
  if (touching.layer() != GameLayers::Player) return;
  PersistData& record = PersistData::Instance();
  if (_isEndGameMoney) {
    // An object on the player layer without a PlayerController is paid nothing here, yet the
    // pickup is still used up.
    if (PlayerController* player = touching.getComponent<PlayerController>()) player->CollectMoney();
  } else {
    // With Money 50 and Income 5 the record goes to 55. The event follows the addition, so a
    // subscriber that reads the record gets the new total.
    record.Money += record.Income;
    if (EventManager::OnIncomeChange.hasSubscribers()) EventManager::OnIncomeChange.raise();
  }
  if (ParticleManager* effects = ParticleManager::Instance(world()))
    effects->SpawnMoneyParticle(transform().position() + engine::Vec3{0, kBurstRise, 0}, record.Income);
  world().destroy(&gameObject());
  // The object stays until the frame ends: a second contact in this frame must not pay again.
  _isHit = true;
}
