/*
 * Turns the stacked paint into painted distance, and surface contact into money. SetOpacityNRadius
 * derives opacity, sphere radius and payment interval from the stack's strength, while
 * GetExitPoint ties the brush to the player's colour map and works out how much of the way one
 * unit covers. After that, each update in the Paint state runs PaintFrame, which spends from that
 * shared map and hands its first colour to the sphere, bristles and splash. Trigger contact keeps
 * its own timer and ends in EarnMoney.
 */
#include "paint/brush_controller.h"

#include <cmath>
#include <limits>

#include "game/event_manager.h"
#include "game/game_layers.h"
#include "game/record/persist_data.h"
#include "game/play_state.h"
#include "paint/player_stack_controller.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/fx/bone_spring.h"
#include "platform/fx/haptics.h"
#include "platform/math/mathf.h"
#include "platform/physics/collider.h"
#include "effects/particle_manager.h"

void BrushController::reflect(engine::Fields<BrushController>& f) {
  f.field("_brushLevel", &BrushController::_brushLevel).field("_defaultScale", &BrushController::_defaultScale);
}

// Only renderers found below a BoneSpring become brush pieces, so PaintFrame leaves other
// renderers of the model in their own colour.
void BrushController::awake() {
  _playerStackController = engine::handleOf(gameObject().getComponentInParent<PlayerStackController>());
  _brushPieces.clear();
  for (engine::BoneSpring* spring : gameObject().getComponentsInChildren<engine::BoneSpring>(false)) {
    engine::SkinnedMeshRenderer* piece = spring->gameObject().getComponentInChildren<engine::SkinnedMeshRenderer>(false);
    if (piece) _brushPieces.push_back(engine::handleOf(piece));
  }
}

PlayerStackController* BrushController::Stack() {
  // Models hidden when the level starts are created only when first shown, but the paint area
  // asks every model for its values at the entry: they look the stack up here.
  if (!_playerStackController)
    _playerStackController = engine::handleOf(gameObject().getComponentInParent<PlayerStackController>());
  return _playerStackController.get();
}

engine::PaintSphere* BrushController::Sphere() {
  if (!_paintSphere) _paintSphere = engine::handleOf(gameObject().getComponentInChildren<engine::PaintSphere>(true));
  return _paintSphere.get();
}

// Falls back to the brush's own map when there is no source, so callers get a usable reference
// without a null test.
ColorStack& BrushController::StackDictionary() {
  PlayerStackController* source = _stackDictionarySource.get();
  return source ? source->StackColorDictionary : _ownDictionary;
}

// Strength is measured against the last evolution threshold. With a last step of 100 and a
// StackCount of 50, t is 0.5, which gives an opacity of 0.51 and a payment every 0.825 seconds. A
// negative StackCount clamps to the weakest values.
void BrushController::SetOpacityNRadius(float fillAmount) {
  (void)fillAmount;
  _paintSphere = engine::handleOf(gameObject().getComponentInChildren<engine::PaintSphere>(true));
  const PlayerStackController* stack = Stack();
  // A missing stack or an empty list gives 0, which the next line tests to avoid dividing by zero.
  const int last = stack && !stack->EvolutionSteps().empty() ? stack->EvolutionSteps().back() : 0;
  const float t = last == 0 ? 0.0f : engine::clamp01(stack->StackCount / static_cast<float>(last));
  _opacity = engine::lerp(kMinOpacity, 1.0f, t);
  _moneyEarnFrequence = engine::lerp(kSlowestEarn, kFastestEarn, t);
  engine::PaintSphere* sphere = _paintSphere.get();
  if (!sphere) return;
  // Each level above the first adds 0.1 to the radius: level 3 with the default scale of 0.2 gives
  // 0.4.
  sphere->setRadius(_defaultScale + static_cast<float>(_brushLevel - 1) / 10.0f);
  sphere->setOpacity(_opacity);
}

void BrushController::ChangeOpacity(float opacity) {
  if (engine::PaintSphere* sphere = Sphere()) sphere->setOpacity(opacity);
}

// Must run before painting can spend anything, since it sets both the map and the share. With 30
// units of z to the exit and 10 paint units, one paint unit is spent per 3 units of z.
void BrushController::GetExitPoint(float exitPointZ) {
  _exitPointZ = exitPointZ;
  _cachedPosZ = _denemePosZ = transform().position().z;
  // Set before the total is taken, because StackDictionary reads this handle to choose the map.
  _stackDictionarySource = engine::handleOf(gameObject().getComponentInParent<PlayerStackController>());
  _totalColorStackAmount = StackDictionary().total();
  // An empty stack gives an infinite share: nothing is ever spent.
  _distanceMultiplyAmount = _totalColorStackAmount == 0
                                ? std::numeric_limits<float>::infinity()
                                : std::fabs(exitPointZ - _cachedPosZ) / static_cast<float>(_totalColorStackAmount);
}

void BrushController::ExitSequence() {
  if (engine::PaintSphere* sphere = Sphere()) sphere->gameObject().setActive(false);
}

void BrushController::update(float dt) {
  (void)dt;
  if (PlayState::Current != PlayerStates::Paint) return;
  PaintFrame();
}

void BrushController::PaintFrame() {
  const float z = transform().position().z;
  _fakePosZ = std::fabs(_denemePosZ - z);
  ColorStack& stack = StackDictionary();
  // The distance is absolute, so moving backwards counts too. At most one paint unit goes per
  // frame, and measuring restarts from the current position.
  if (_fakePosZ >= _distanceMultiplyAmount) {
    if (z < _exitPointZ) {
      if (std::optional<ColorStack::Entry> first = stack.first()) {
        // An entry that reaches zero is removed at once, so the next colour becomes the first. The
        // entry in hand is a copy and its colour stays readable after the removal.
        if (first->count >= 1) stack.set(first->color, first->count - 1);
        if (stack.countOf(first->color) == 0) stack.remove(first->color);
      }
    }
    _denemePosZ = z;
  }
  engine::PaintSphere* sphere = Sphere();
  // Read again after the spending step, which may have just used up the previous colour.
  const std::optional<ColorStack::Entry> first = stack.first();
  // With no paint left there is no colour to paint with: the sphere stays off (so it lays no
  // stale colour) and the bristles and splash keep theirs, until a colour arrives.
  _hasColor = first.has_value();
  if (!_hasColor) {
    if (sphere) sphere->gameObject().setActive(false);
    return;
  }
  _currentColor = first->color;
  if (!sphere) return;
  sphere->gameObject().setActive(true);
  sphere->setColor(_currentColor);
  for (const auto& held : _brushPieces)
    if (engine::SkinnedMeshRenderer* piece = held.get()) piece->material()->setColor(_currentColor);
  if (engine::ParticleSystem* splash = _splash.get())
    splash->setStartColor({_currentColor.r, _currentColor.g, _currentColor.b, _opacity + kSplashAlphaBoost});
}

void BrushController::onTriggerStay(engine::Collider& other, float dt) {
  if (other.layer() != GameLayers::Hair) return;
  _timer += dt;
  // Contact time builds up over several calls until the interval is reached. Leaving the surface
  // discards what has built up, so short touches don't add together.
  if (_timer < _moneyEarnFrequence) return;
  world().system<engine::Haptics>().medium();
  EarnMoney();
  _timer = 0;
}

void BrushController::onTriggerExit(engine::Collider& other) {
  if (other.layer() != GameLayers::Hair) return;
  _timer = 0;
}

// The money is added before the event is raised, so a subscriber that reads the balance sees the
// new amount.
void BrushController::EarnMoney() {
  PersistData& data = PersistData::Instance();
  data.Money += data.Income;
  if (ParticleManager* effects = ParticleManager::Instance(world()))
    effects->SpawnMoneyParticle(transform().position() + engine::Vec3{1, 0, 0}, data.Income);
  if (EventManager::OnIncrementalUpgrade.hasSubscribers()) EventManager::OnIncrementalUpgrade.raise();
}
