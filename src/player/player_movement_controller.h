#pragma once
// Moves the player every frame by the play state: running with swerve in Run and OnFinishWall;
// slow forward paint movement with damped swerve that follows the surface below in Paint; always
// inside the track's sideways bound. Also throws the player back when it runs into an obstacle.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"
#include "platform/tween/tween_handle.h"

class PlayerSettingsa;
class SwerveInputSystem;

class PlayerMovementController : public engine::Component {
 public:
  static void reflect(engine::Fields<PlayerMovementController>& f);

  static constexpr float kDefaultPaintSlowMultiplier = 3.4f;
  // The remote value's range: 0 would stop the sideways move while painting for good.
  static constexpr float kMinPaintSlowMultiplier = 0.5f;
  static constexpr float kMaxPaintSlowMultiplier = 20.0f;
  static constexpr float kPaintSpeedFactor = 0.35f;
  static constexpr float kSurfaceOffset = 0.33f;    // units the player keeps below the surface hit
  static constexpr float kRayRise = 5.0f;           // ray start above the player
  static constexpr float kRayAhead = 0.5f;          // ray start ahead of the player
  static constexpr float kFollowRate = 10.0f;       // share of the height gap closed per second
  static constexpr float kBounceFactor = -2.0f;
  static constexpr float kBounceStopSpeed = 1.0f;
  static constexpr float kBounceStageDuration = 1.0f;
  // The swerve is a distance per dragged pixel, not a speed: it is scaled by this fixed frame
  // time (the one it was tuned at), never by the real one, so any frame rate steers alike.
  static constexpr float kSwerveFrameTime = 1.0f / 60.0f;

  // World units sideways for one reference-canvas pixel of drag while running (paint divides it
  // by the paint slow multiplier).
  float SwerveUnitsPerPixel() const;
  // Forward units per second of a run at the stored SPEED upgrade level.
  float RunSpeed() const;
  // Takes the run's speed from the stored SPEED level now (the tap that starts the run): the run
  // goes at it, and a bounce recovers to it, whatever is bought meanwhile.
  void TakeRunSpeed();
  float RunSpeedTaken() const { return _runSpeed; }

  void BounceBackGate();

  float Speed() const { return _speed; }
  float PaintSlowMultiplier() const { return _paintSlowMultiplier; }
  const std::shared_ptr<PlayerSettingsa>& Settings() const { return _playerSettings; }

 private:
  // Lifecycle steps, called by the world only.
  void awake() override;
  void onEnable() override;
  void onDisable() override;
  void update(float dt) override;

  void SwerveMovement(float dt);
  void PaintMovement(float dt);
  void FollowSurface(float dt);
  void ClampSideways();
  float MoveFactorX() const;

  std::shared_ptr<PlayerSettingsa> _playerSettings;
  engine::Handle<SwerveInputSystem> _swerveInputSystem;
  float _speed = 0;
  float _runSpeed = 0;
  float _paintSlowMultiplier = kDefaultPaintSlowMultiplier;
  engine::TweenHandle _speedTween;
};
