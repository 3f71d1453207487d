#pragma once
// Automatic shooting on the player: from game start on, a routine fires a volley while the play
// state is Run or OnFinishWall and then waits the fire rate. The bullet template follows the brush
// level (the colour stack's TargetIndex); skill gates change the range and the fire rate.
#include <vector>

#include "game/skill_types.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"
#include "platform/core/template.h"
#include "platform/core/type_registry.h"

class PlayerStackController;

class PlayerAttackController : public engine::Component {
 public:
  static void reflect(engine::Fields<PlayerAttackController>& f);

  static constexpr float kMinRange = 20.0f;                 // world units
  static constexpr float kMinFireRate = 0.075f;             // seconds
  static constexpr float kSkillUpperBound = 2147483648.0f;  // the largest int as a float
  static constexpr float kMuzzleAhead = 1.0f;               // world units along z from the muzzle
  static constexpr float kBulletPitch = -90.0f;             // degrees about x

  // Channel handlers.
  void GameStart();
  void CalculateSkills(SkillTypes skillType, float skillAmount);
  void IncreaseShootCount();

  // Starts the shooting routine (one per call).
  void StartShoot();

  float Range() const { return _range; }
  float FireRate() const { return _fireRate; }
  int ShootCount() const { return _shootCount; }
  const std::vector<engine::TemplateRef>& BulletTemplates() const { return _bulletControllers; }
  // The template for brush level `targetIndex`, kept within the templates there are (the first
  // below 0, the last above the end); null when there are none.
  engine::TemplateRef BulletTemplateFor(int targetIndex) const;

 private:
  // Lifecycle steps, called by the world only.
  void awake() override;
  void onEnable() override;
  void onDisable() override;

  engine::Routine ShootRoutine();
  void FireBullet(int muzzle);

  std::vector<engine::Handle<engine::GameObject>> _shootPositions;  // muzzle points
  engine::Handle<PlayerStackController> _playerStackController;     // read for TargetIndex
  std::vector<engine::TemplateRef> _bulletControllers;              // entry n: brush level n
  int _shootCount = 1;       // bullets per volley
  float _range = kMinRange;  // world units a bullet travels along z
  float _fireRate = 0.75f;   // seconds between volleys
};
