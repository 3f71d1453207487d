/*
 * Turns the play state and the drag into a position change each frame. update() picks the running
 * or painting step and clamps sideways last. Running moves by the live speed _speed, which
 * TakeRunSpeed sets and the bounce tweens rewrite; painting ignores it and uses the base speed of
 * the settings. The run speed is taken once in awake and again when the game start event is
 * raised.
 */
#include "player/player_movement_controller.h"

#include <limits>
#include <optional>

#include "game/event_manager.h"
#include "game/game_layers.h"
#include "game/record/persist_data.h"
#include "game/player_states.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/fx/screen_feedback.h"
#include "platform/fx/sounds.h"
#include "platform/math/mathf.h"
#include "platform/physics/physics_world.h"
#include "platform/services/remote_value.h"
#include "platform/services/services.h"
#include "platform/tween/tweens.h"
#include "player/player_controller.h"
#include "player/player_settingsa.h"
#include "player/swerve_input_system.h"

void PlayerMovementController::reflect(engine::Fields<PlayerMovementController>& f) {
  f.field("_playerSettings", &PlayerMovementController::_playerSettings);
}

void PlayerMovementController::awake() {
  _swerveInputSystem = engine::handleOf(world().findFirstActive<SwerveInputSystem>());
  TakeRunSpeed();
  // The value divides the sideways step in PaintMovement: at the default 3.4, a drag of 34 pixels
  // steers as far as 10 pixels do while running.
  _paintSlowMultiplier =
      engine::remoteFloatInRange(engine::Services::publisher(), "PaintSwerveSlowMultiplier", kDefaultPaintSlowMultiplier,
                                 kMinPaintSlowMultiplier, kMaxPaintSlowMultiplier);
}

void PlayerMovementController::onEnable() { EventManager::OnGameStart.subscribe(this, &PlayerMovementController::TakeRunSpeed); }

void PlayerMovementController::onDisable() {
  EventManager::OnGameStart.unsubscribe(this, &PlayerMovementController::TakeRunSpeed);
}

void PlayerMovementController::TakeRunSpeed() {
  _runSpeed = RunSpeed();
  _speed = _runSpeed;
}

float PlayerMovementController::MoveFactorX() const {
  const SwerveInputSystem* input = _swerveInputSystem.get();
  return input ? input->MoveFactorX() : 0.0f;
}

void PlayerMovementController::update(float dt) {
  const PlayerStates state = PlayerController::PlayerState;
  // The movement helpers below read _playerSettings without a check of their own, so this return
  // must stay ahead of them.
  if (!_playerSettings) return;
  if (state == PlayerStates::Run || state == PlayerStates::OnFinishWall) {
    SwerveMovement(dt);
    ClampSideways();
  }
  if (PlayerController::PlayerState == PlayerStates::Paint) {
    // The surface step can change x as well as height, so the clamp has to come after both moves.
    FollowSurface(dt);
    PaintMovement(dt);
    ClampSideways();
  }
}

float PlayerMovementController::SwerveUnitsPerPixel() const {
  return _playerSettings ? kSwerveFrameTime * _playerSettings->SwerveSpeed() : 0.0f;
}

void PlayerMovementController::SwerveMovement(float dt) {
  engine::Transform& t = transform();
  // Forward follows the player's own facing while the swerve stays on world x. Only forward is
  // scaled by dt, because the drag is already an amount per frame.
  t.translate(engine::Vec3::forward() * (_speed * dt), engine::Space::Self);
  t.translate({SwerveUnitsPerPixel() * MoveFactorX(), 0, 0}, engine::Space::World);
}

void PlayerMovementController::PaintMovement(float dt) {
  engine::Transform& t = transform();
  t.translate(engine::Vec3::forward() * (_playerSettings->MovementSpeed() * kPaintSpeedFactor * dt), engine::Space::Self);
  t.translate({SwerveUnitsPerPixel() * MoveFactorX() / _paintSlowMultiplier, 0, 0}, engine::Space::World);
}

void PlayerMovementController::FollowSurface(float dt) {
  engine::Transform& t = transform();
  const engine::Vec3 here = t.position();
  const engine::Vec3 origin = here + engine::Vec3::up() * kRayRise + engine::Vec3::forward() * kRayAhead;
  const std::optional<engine::RaycastHit> hit = world().system<engine::PhysicsWorld>().raycast(
      origin, engine::Vec3::down(), std::numeric_limits<float>::infinity(),
      engine::LayerMask::fromLayers({GameLayers::Ground, GameLayers::Hair}));
  if (!hit || (hit->layer != GameLayers::Hair && hit->layer != GameLayers::Ground)) return;
  // The ray lands ahead of the player, so z is kept from the current position; taking it from the
  // hit would add forward motion.
  const engine::Vec3 goal{hit->point.x, hit->point.y - kSurfaceOffset, here.z};
  // At 60 frames per second each frame closes a sixth of the gap; the clamp stops a frame longer
  // than 0.1 s from overshooting.
  t.setPosition(here + (goal - here) * engine::clamp01(dt * kFollowRate));
}

void PlayerMovementController::ClampSideways() {
  engine::Transform& t = transform();
  engine::Vec3 p = t.position();
  const float bound = _playerSettings->MaxSwerveAmount();
  p.x = engine::clamp(p.x, -bound, bound);
  t.setPosition(p);
}

float PlayerMovementController::RunSpeed() const {
  return _playerSettings ? _playerSettings->RunSpeedAtLevel(PersistData::Instance().SpeedLevel) : 0.0f;
}

void PlayerMovementController::BounceBackGate() {
  // The goal is the run speed, not _speed, so a hit during an earlier bounce still recovers fully.
  // From 10, the speed jumps to -20, climbs to 1 in one second and reaches 10 in the next.
  const float recovery = _runSpeed;
  world().system<engine::Sounds>().play(engine::SoundCue::Bounce);
  world().system<engine::ScreenFeedback>().knock(1.0f, {1, 1, 1, 0.35f});
  _speed *= kBounceFactor;
  // Two tweens must not write _speed at once. The second stage is stored in _speedTween too, so
  // this also stops a recovery under way.
  _speedTween.kill();
  engine::Handle<PlayerMovementController> self = handle<PlayerMovementController>();
  auto get = [self] { return self ? self->_speed : 0.0f; };
  auto set = [self](float v) {
    if (PlayerMovementController* m = self.get()) m->_speed = v;
  };
  engine::Tweens& tweens = world().system<engine::Tweens>();
  _speedTween = tweens.floatTo(get, set, kBounceStopSpeed, kBounceStageDuration).ease(engine::Ease::Linear).target(self);
  _speedTween.onComplete([self, get, set, recovery] {
    PlayerMovementController* m = self.get();
    if (!m) return;
    m->_speedTween = m->world()
                         .system<engine::Tweens>()
                         .floatTo(get, set, recovery, kBounceStageDuration)
                         .ease(engine::Ease::Linear)
                         .target(self);
  });
}
