#pragma once
// A numbered obstacle. Bullets count its number down by the bullet power; at 0 or less it breaks
// open (its body goes, it leaves the contact layers) and lifts the money pickup hidden under it.
// An end-game obstacle (one of the finish rows) that the player touches while intact wins the
// level and stops the player; a level obstacle (placed in the editor) costs the player part of its
// stack on every contact instead.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"
#include "platform/ui/text_mesh.h"

class EndGameObstacle : public engine::Component {
 public:
  static void reflect(engine::Fields<EndGameObstacle>& f);

  static constexpr float kPulseGrowth = 0.1f;    // added to the start scale by a hit
  static constexpr float kPulseDuration = 0.07f; // seconds each way
  static constexpr float kMoneyRise = 0.68f;     // world units above the obstacle
  static constexpr float kMoneyRiseDuration = 0.25f;

  int EndGameObstacleNumber = 0;  // shown; bullets lower it
  bool IsEndGame = false;         // set only by the finish for its rows; not editable

  bool IsHit() const { return _isHit; }
  engine::TextMesh* NumberText() const { return _numberText.get(); }

 private:
  // Lifecycle steps, called by the world only.
  void start() override;
  void onTriggerEnter(engine::Collider& other) override;

  void TouchedByPlayer(engine::GameObject& player);
  void HitByBullet(engine::GameObject& bullet);
  void Break();
  void ShowNumber();

  engine::Handle<engine::TextMesh> _numberText;       // found at start
  engine::Handle<engine::GameObject> _moneyTransform;  // the money pickup under it
  engine::Handle<engine::GameObject> _endGameObstacle; // the solid body, destroyed when it breaks
  float _startScaleX = 1.0f;  // the hit pulse returns to it
  bool _isHit = false;        // the player was stopped here: every later contact is ignored
};
