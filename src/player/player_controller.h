#pragma once
// The player character's central component and the one writer of the global play state. Starts
// the run on the first tap, hands pickups to the colour stack, walks the hands and the brush into
// and out of paint position at paint areas, loses stack at gun-gang obstacles (and dies when it
// runs out), collects finish money and colours the finish ground until the level is won.
#include <vector>

#include "game/play_state.h"
#include "game/player_anchor.h"
#include "game/player_states.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"
#include "platform/fx/bone_spring.h"
#include "platform/fx/particle_system.h"
#include "platform/math/color.h"

namespace engine {
class Collider;
}
class PlayerStackController;
class PlayerAnimationController;
class BrushController;

class PlayerController : public PlayerAnchor {
 public:
  static void reflect(engine::Fields<PlayerController>& f);

  // The paint sequence's moves: durations in seconds, places in world units.
  static constexpr float kHandsDelay = 0.7f;             // from the entry until the hands move
  static constexpr float kSideMoveDuration = 2.0f;       // colour table and left hand aside
  static constexpr float kSideMoveOffset = 10.0f;        // how far aside, from the player's x
  static constexpr float kRightHandMoveDuration = 0.5f;  // into and out of paint position
  static constexpr float kBackMoveDuration = 0.75f;      // colour table and left hand back
  static constexpr float kRunHeight = -0.482f;           // the player's world y while running
  static constexpr float kRunHeightDuration = 0.3f;
  static constexpr float kTileColorDuration = 0.2f;      // a finish tile takes its colour
  static constexpr int kWinningTileIndex = 38;  // the 39th finish-ground contact wins

  // The one play state of the process (core/play_state.h), under the name the game reads it by.
  inline static PlayerStates& PlayerState = PlayState::Current;

  // Finish multiplier: +0.1 per finish-ground tile.
  float finishMultiplier = 0.9f;

  void EnterPaintSequence(engine::Collider* hairCollider, float exitPointZ);
  void ExitPaintSequence();
  void HitGunGangObstacle();
  void GetEnemyNumber(float enemyWatt);
  void Die();
  void CollectMoney();
  void GetEndGameColorList(const std::vector<engine::Color>& colors);
  // The paint splash: the first active particle effect on the player or below it at creation.
  engine::ParticleSystem* SplashParticle() const { return _splashParticle.get(); }

  // Channel handlers.
  void StartGame();
  void AddStack(engine::GameObject* collectable, engine::Color color);
  void EvolveBrush();

  // Read by tests and the report.
  int ColorIndex() const { return _colorIndex; }
  float InGameMoney() const { return _inGameMoney; }
  const std::vector<engine::Handle<engine::BoneSpring>>& HairSprings() const { return _hairSprings; }

 private:
  // Lifecycle steps, called by the world only.
  void awake() override;
  void start() override;
  void onEnable() override;
  void onDisable() override;
  void onTriggerEnter(engine::Collider& other) override;

  void MoveToPaintPosition();
  void MoveToDefaultPosition();
  void ColorTile(engine::GameObject& tile);
  // The first active brush model below the player: the one shown.
  BrushController* ActiveBrush() const;
  PlayerStackController* Stack();
  PlayerAnimationController* Animation();

  engine::Handle<PlayerStackController> _playerStackController;
  engine::Handle<PlayerAnimationController> _playerAnimationController;
  engine::Handle<engine::GameObject> _colorTable;  // moved aside while painting
  engine::Handle<engine::GameObject> _leftHand;    // moved aside while painting
  engine::Handle<engine::GameObject> _rightHand;   // holds the brush; moves into paint position

  int _colorIndex = 0;  // finish-ground tiles touched so far
  float _inGameMoney = 0;
  std::vector<engine::Color> _endGameColorList;
  std::vector<engine::Handle<engine::BoneSpring>> _hairSprings;
  float _leftHandDefX = 0;
  float _colorTableDefX = 0;
  float _rightHandDefX = 0;
  float _exitPointZ = 0;
  engine::Handle<engine::ParticleSystem> _splashParticle;
};
