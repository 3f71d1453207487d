/*
 * Shows income pop-ups beside the player, driven by two events. Game start writes the current
 * income on the idle pop-ups; each income change takes one out of the list, shows it, and leaves a
 * timed routine to hide it and put it back. The list holds idle pop-ups only, so its size is how
 * many can still be shown at once.
 */
#include "effects/particle_pool.h"

#include "game/event_manager.h"
#include "game/record/persist_data.h"
#include "game/player_anchor.h"
#include "game/tolvera.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/text/number_format.h"
#include "platform/ui/text_mesh.h"

void ParticlePool::reflect(engine::Fields<ParticlePool>& f) {
  f.field("_incomeParticles", &ParticlePool::_incomeParticles);
}

void ParticlePool::start() {
  // Without a player the handle stays empty, and pop-ups then appear wherever they already stand.
  if (PlayerAnchor* player = world().findFirstActive<PlayerAnchor>()) _incomePos = player->gameObject().handle();
}

void ParticlePool::onEnable() {
  EventManager::OnGameStart.subscribe(this, &ParticlePool::SetInComeAmount);
  EventManager::OnIncomeChange.subscribe(this, &ParticlePool::ShowIncome);
}

void ParticlePool::onDisable() {
  EventManager::OnGameStart.unsubscribe(this, &ParticlePool::SetInComeAmount);
  EventManager::OnIncomeChange.unsubscribe(this, &ParticlePool::ShowIncome);
}

void ParticlePool::SetInComeAmount() {
  _incomeAmount = PersistData::Instance().Income;
  std::string text = engine::formatFixed(_incomeAmount, 1) + "$";
  for (const auto& popup : _incomeParticles) {
    engine::GameObject* object = popup.get();
    if (!object) continue;
    // Idle pop-ups are switched off, so their labels are looked up among inactive objects too.
    if (auto* label = object->getComponentInChildren<engine::TextMesh>(true)) label->setText(text);
  }
}

void ParticlePool::ShowIncome() {
  if (_incomeParticles.empty()) return;  // every pop-up is showing: this event shows none
  // A copy, not a reference: the erase below shifts the vector, and the routine needs the handle
  // 0.75 s later.
  engine::Handle<engine::GameObject> popup = _incomeParticles.front();
  _incomeParticles.erase(_incomeParticles.begin());
  engine::GameObject* object = popup.get();
  if (!object) return;  // a pop-up that has gone leaves the ring
  if (engine::GameObject* player = _incomePos.get()) object->transform().setPosition(player->transform().position() + kOffset);
  object->setActive(true);
  // The handle goes back even if its object has gone by then; the ShowIncome call that next
  // reaches it drops it for good.
  startRoutine(TolveraStudio::Tolvera::WaitAndAction(kShowTime, [this, popup] {
    _incomeParticles.push_back(popup);
    if (engine::GameObject* shown = popup.get()) shown->setActive(false);
  }));
}
