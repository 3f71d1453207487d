/*
 * Fires bullets in a repeating routine that starts with the game and reads its settings afresh on
 * each round. Gate skills arrive as events and change _range and _fireRate, which the routine
 * picks up without a restart. The bullet template is looked up for each shot from the stack's
 * current TargetIndex.
 */
#include "combat/player_attack_controller.h"

#include <algorithm>

#include "combat/bullet_controller.h"
#include "game/event_manager.h"
#include "paint/player_stack_controller.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "player/player_controller.h"

void PlayerAttackController::reflect(engine::Fields<PlayerAttackController>& f) {
  f.field("_shootPositions", &PlayerAttackController::_shootPositions);
}

void PlayerAttackController::awake() {
  _bulletControllers = world().resources().loadAll("BulletController");
  _playerStackController = engine::handleOf(gameObject().getComponent<PlayerStackController>());
}

void PlayerAttackController::onEnable() {
  EventManager::OnUseSkill.subscribe(this, &PlayerAttackController::CalculateSkills);
  EventManager::OnBrushEvolve.subscribe(this, &PlayerAttackController::IncreaseShootCount);
  EventManager::OnGameStart.subscribe(this, &PlayerAttackController::GameStart);
}

void PlayerAttackController::onDisable() {
  EventManager::OnUseSkill.unsubscribe(this, &PlayerAttackController::CalculateSkills);
  EventManager::OnBrushEvolve.unsubscribe(this, &PlayerAttackController::IncreaseShootCount);
  EventManager::OnGameStart.unsubscribe(this, &PlayerAttackController::GameStart);
}

void PlayerAttackController::GameStart() { StartShoot(); }

// Nothing stops a routine already running, so a second call would double the volleys.
void PlayerAttackController::StartShoot() { startRoutine(ShootRoutine()); }

void PlayerAttackController::IncreaseShootCount() {}

void PlayerAttackController::CalculateSkills(SkillTypes skillType, float skillAmount) {
  switch (skillType) {
    case SkillTypes::Range:
      // A gate of +10 takes the range from 20 to 22; one of -10 would give 18 and is held at
      // kMinRange.
      _range = std::clamp(_range + skillAmount / 5.0f, kMinRange, kSkillUpperBound);
      return;
    case SkillTypes::FireRate:
      // Subtracted because the value is a waiting time: +10 turns 0.75 s into 0.65 s, and +70
      // would give 0.05 s and is held at 0.075 s. The positive lower limit also keeps the wait in
      // ShootRoutine from reaching zero.
      _fireRate = std::clamp(_fireRate - skillAmount / 100.0f, kMinFireRate, kSkillUpperBound);
      return;
  }
}

engine::TemplateRef PlayerAttackController::BulletTemplateFor(int targetIndex) const {
  // Checked first because an empty list would make the upper limit -1, below the lower one, which
  // std::clamp does not allow.
  if (_bulletControllers.empty()) return nullptr;
  int last = static_cast<int>(_bulletControllers.size()) - 1;
  return _bulletControllers[static_cast<std::size_t>(std::clamp(targetIndex, 0, last))];
}

engine::Routine PlayerAttackController::ShootRoutine() {
  for (;;) {
    // The state is checked only before a volley, so a change during the wait below takes effect
    // when that wait is over.
    while (PlayerController::PlayerState != PlayerStates::Run && PlayerController::PlayerState != PlayerStates::OnFinishWall)
      co_await engine::WaitFrame{};
    for (int i = 0; i < _shootCount; ++i) FireBullet(i);
    co_await engine::WaitSeconds{_fireRate};
  }
}

void PlayerAttackController::FireBullet(int muzzle) {
  PlayerStackController* stack = _playerStackController.get();
  engine::TemplateRef bullet = BulletTemplateFor(stack ? stack->TargetIndex : 0);
  // A volley larger than the list of muzzles fires only as many bullets as there are muzzle
  // points.
  if (!bullet || muzzle >= static_cast<int>(_shootPositions.size())) return;
  engine::GameObject* from = _shootPositions[static_cast<std::size_t>(muzzle)].get();
  if (!from) return;
  engine::Vec3 position = from->transform().position() + engine::Vec3{0, 0, kMuzzleAhead};
  engine::GameObject* spawned =
      world().instantiate(*bullet, position, engine::Quat::fromEuler(kBulletPitch, 0, 0), nullptr);
  // The range is passed by value, so a later gate does not alter bullets already in flight.
  if (BulletController* controller = spawned->getComponent<BulletController>()) controller->Shoot(0, _range);
}
