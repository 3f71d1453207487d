/*
 * Collects pickups into the carried box and the colour map, then turns the total strength into
 * brush requests and a gauge. AddStack is the main path: it counts the pickup, seats it in a slot
 * and, when the box is full, calls StacksToBrush, which PaintSequence also triggers. Pouring only
 * moves and destroys the pickup objects; the colour counts and StackCount stay as they are.
 * BrushEvolve raises the level, which selects the threshold the gauge is measured against.
 */
#include "paint/player_stack_controller.h"

#include <cmath>
#include <string>

#include "game/event_manager.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/math/mathf.h"
#include "platform/tween/tweens.h"

void PlayerStackController::reflect(engine::Fields<PlayerStackController>& f) {
  // A box of no slots never fills, so the paint sequence it starts never comes.
  f.field("_stackBoxCapacity", &PlayerStackController::_stackBoxCapacity, engine::FieldRange{1, 1000})
      .field("_stackHolder", &PlayerStackController::_stackHolder)
      .field("_mainBrush", &PlayerStackController::_mainBrush)
      .field("_stackText", &PlayerStackController::_stackText)
      .field("FillImage", &PlayerStackController::FillImage)
      .field("_brushMat", &PlayerStackController::_brushMat)
      .field("EvolutionSteps", &PlayerStackController::_evolutionSteps);
}

void PlayerStackController::onEnable() { EventManager::PaintSequence.subscribe(this, &PlayerStackController::StacksToBrush); }

void PlayerStackController::onDisable() {
  EventManager::PaintSequence.unsubscribe(this, &PlayerStackController::StacksToBrush);
}

// The brush material is a shared asset, so the grey replaces whatever colour it held before.
void PlayerStackController::start() {
  SetBrushMaterialColor(kBrushGrey);
  SetStackText();
}

// Clamps at both ends: with the default steps, index -1 gives 3 and index 6 gives 100. The 0 for
// an empty list tells callers there is no threshold to divide by.
int PlayerStackController::StepAtLevel(int index) const {
  if (_evolutionSteps.empty()) return 0;
  if (index < 0) index = 0;
  if (static_cast<std::size_t>(index) >= _evolutionSteps.size()) return _evolutionSteps.back();
  return _evolutionSteps[static_cast<std::size_t>(index)];
}

// A null pickup still adds its colour, strength and slot; it just has no object to show or pour.
void PlayerStackController::AddStack(engine::GameObject* collectable, engine::Color collectableColor) {
  StackColorDictionary.add(collectableColor, 1);
  SetStackPosition(collectable, _lastStackPositionIndex);
  StackCount += 1;
  if (collectable) _stacksInBox.push_back(collectable->handle());
  _lastStackPositionIndex += 1;
  // Checked after the pickup is stored and counted, so the one that fills the box is poured too
  // and its strength is included. With a capacity of 10, the tenth pickup sits in slot 9 and
  // triggers the pour.
  if (_lastStackPositionIndex == _stackBoxCapacity) StacksToBrush(0);
  FillStackImage();
}

void PlayerStackController::SetStackPosition(engine::GameObject* stack, int index) {
  if (!stack) return;
  engine::GameObject* holder = _stackHolder.get();
  engine::GameObject* slot = holder && index >= 0 ? holder->child(static_cast<std::size_t>(index)) : nullptr;
  // A box with fewer slots than its capacity is a level-data fault: the pickup stays where it is
  // (it still counts and is poured with the rest) rather than being parented to nothing.
  if (!slot) return;
  stack->setParent(slot, true);
  world().system<engine::Tweens>().localJump(*stack, engine::Vec3::zero(), kSlotJumpPower, 1, kSlotJumpDuration);
}

void PlayerStackController::StacksToBrush(float a) {
  (void)a;
  engine::Tweens& tweens = world().system<engine::Tweens>();
  const engine::GameObject* brush = _mainBrush.get();
  // Taken once for the whole pour: pickups fly to this fixed point and don't follow a moving
  // brush.
  const engine::Vec3 target = (brush ? brush->transform().position() : transform().position()) + engine::Vec3{0, -0.25f, 0};
  for (const auto& held : _stacksInBox) {
    engine::GameObject* stack = held.get();
    if (!stack || stack->isDestroyed()) continue;
    // The landing callback runs after this function has returned, so it keeps a handle and looks
    // the object up again instead of holding a pointer.
    engine::Handle<engine::GameObject> pickup = held;
    // The pickup vanishes when it lands; a slot hop still running on it ends with it.
    tweens.jump(*stack, target, kPourJumpPower, 1, kPourJumpDuration).onComplete([pickup] {
      engine::GameObject* done = pickup.get();
      if (!done) return;
      done->world().system<engine::Tweens>().kill(engine::TweenTarget(done));
      done->world().destroy(done);
    });
  }
  // Emptied while the pickups are still in flight, so the next one collected starts a new box at
  // slot 0 and none is poured twice.
  _stacksInBox.clear();
  CheckBrushEvolation(static_cast<int>(std::trunc(StackCount)));
  _lastStackPositionIndex = 0;
}

void PlayerStackController::CheckBrushEvolation(int stackCount) {
  const std::vector<int>& steps = _evolutionSteps;
  if (steps.empty() || !EventManager::CheckBrushEvolution.hasSubscribers()) return;
  const int n = static_cast<int>(steps.size());
  // Handled apart because the loop below needs an upper neighbour. With the default steps, 2
  // raises nothing, 3 raises index 1, 24 raises index 2, and both 70 and 100 raise index 5. Index
  // 0 is never requested.
  if (stackCount >= steps[static_cast<std::size_t>(n - 1)]) {
    EventManager::CheckBrushEvolution.raise(n - 1);
    return;
  }
  for (int i = 0; i + 1 < n; ++i) {
    if (steps[static_cast<std::size_t>(i)] <= stackCount && stackCount < steps[static_cast<std::size_t>(i + 1)]) {
      EventManager::CheckBrushEvolution.raise(i + 1);
      return;
    }
  }
}

void PlayerStackController::BrushEvolve() {
  TargetIndex += 1;
  FillStackImage();
  SetStackText();
}

void PlayerStackController::FillStackImage() {
  engine::Image* image = FillImage.get();
  if (!image) return;
  const int k = TargetIndex >= 1 ? TargetIndex : 0;
  const int threshold = StepAtLevel(k);
  // At level index 1 with the default steps the threshold is 24, so a StackCount of 12 fills half
  // the gauge. Negative strength shows as empty.
  const float t = threshold == 0 ? 0.0f : engine::clamp01(StackCount / static_cast<float>(threshold));
  // The tween outlives this call, so its functions hold a copy of the handle and test it each time
  // in case the image is gone.
  engine::Handle<engine::Image> target = FillImage;
  world()
      .system<engine::Tweens>()
      .floatTo([target] { return target ? target->fillAmount() : 0.0f; },
               [target](float v) {
                 if (target) target->setFillAmount(v);
               },
               t, kFillDuration)
      .ease(engine::Ease::Linear)
      .target(target);
}

void PlayerStackController::SetStackText() {
  // TargetIndex counts from zero while the label counts from one, so a new player sees "Lv. 1".
  if (engine::Text* label = _stackText.get()) label->setText("Lv. " + std::to_string(TargetIndex + 1));
}

void PlayerStackController::SetBrushMaterialColor(engine::Color color) {
  if (_brushMat) _brushMat->setColor(color);
}
