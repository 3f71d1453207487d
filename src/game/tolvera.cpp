/*
 * Holds stateless helpers for turning and placing transforms, for delaying a callback and for
 * shortening money amounts. The three coordinate setters share one private function, and the
 * number label is built from a threshold table that is created once.
 */
#include "game/tolvera.h"

#include <cmath>
#include <utility>

#include "platform/text/number_format.h"

namespace TolveraStudio {

// The step is per call and not scaled by time: a target 90 degrees away with a smoothness of 5
// takes 18 calls to face.
void Tolvera::LookAtSmoothly(engine::Transform& transform, const engine::Transform& target, float smoothness) {
  const engine::Vec3 direction = target.position() - transform.position();
  if (direction.lengthSquared() == 0.0f) return;
  const engine::Quat wanted = engine::Quat::lookRotation(direction, engine::Vec3::up());
  transform.setRotation(engine::Quat::rotateTowards(transform.rotation(), wanted, smoothness));
}

namespace {
enum class Axis { X, Y, Z };

// Reading and writing must use the same space, or the two untouched coordinates would be moved by
// the parent's offset.
void setCoordinate(engine::Transform& transform, Axis axis, float value, engine::Space space) {
  engine::Vec3 p = space == engine::Space::Self ? transform.localPosition() : transform.position();
  if (axis == Axis::X) p.x = value;
  if (axis == Axis::Y) p.y = value;
  if (axis == Axis::Z) p.z = value;
  if (space == engine::Space::Self) {
    transform.setLocalPosition(p);
    return;
  }
  transform.setPosition(p);
}
}  // namespace

void Tolvera::SetX_Pos(engine::Transform& transform, float value, engine::Space space) {
  setCoordinate(transform, Axis::X, value, space);
}
void Tolvera::SetY_Pos(engine::Transform& transform, float value, engine::Space space) {
  setCoordinate(transform, Axis::Y, value, space);
}
void Tolvera::SetZ_Pos(engine::Transform& transform, float value, engine::Space space) {
  setCoordinate(transform, Axis::Z, value, space);
}

// The callback is taken by value so that it lives in the coroutine while the wait is suspended.
engine::Routine Tolvera::WaitAndAction(float delayTime, std::function<void()> action) {
  co_await engine::WaitSeconds{delayTime};
  // Calling an empty std::function throws, so an absent action just ends the routine.
  if (action) action();
}

const std::map<float, std::string>& Tolvera::AbbrevationUtility::abbrevations() {
  static const std::map<float, std::string> table{
      {1000.0f, "K"}, {1000000.0f, "M"}, {1000000000.0f, "B"}, {1e12f, "T"}};
  return table;
}

std::string Tolvera::AbbrevationUtility::AbbreviateNumber(float number) {
  const std::map<float, std::string>& table = abbrevations();
  // Goes from the largest threshold down, so 2500000 stops at "M" and gives "2.5M" before "K" is
  // tried. Only the comparison uses the absolute value, so -2500 becomes "-2.5K".
  for (auto it = table.rbegin(); it != table.rend(); ++it) {
    if (std::fabs(number) >= it->first) return engine::formatFixed(number / it->first, 1) + it->second;
  }
  return engine::formatFixed(number, 0);
}

}  // namespace TolveraStudio
