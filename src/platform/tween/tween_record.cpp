/*
 * Captures where a tween begins, from the object's transform or the caller's getter, and returns
 * how far it has to go; `Tweens::start` divides that distance by the speed of a speed-based tween.
 */
#include "platform/tween/tween_record.h"

namespace engine {

namespace {

// Length of (to - from) over the driven axes.
float axesDistance(const TweenRecord& r) {
  float sum = 0;
  for (int a = 0; a < 3; ++a)
    if (r.axes & (1u << a)) sum += (r.to[a] - r.from[a]) * (r.to[a] - r.from[a]);
  return std::sqrt(sum);
}

}  // namespace

float TweenRecord::takeStart(TweenCalls& calls) {
  switch (kind) {
    case TweenKind::Move:
      setFromVec(position());
      return axesDistance(*this);
    case TweenKind::Jump:
      setFromVec(position());
      return distance(fromVec(), toVec());
    case TweenKind::RotateAdd: {
      const Quat q = object->transform().rotation();
      from[0] = q.x;
      from[1] = q.y;
      from[2] = q.z;
      from[3] = q.w;
      // The sign only gives the direction of the turn: -90 degrees is a distance of 90, which
      // keeps the derived duration positive.
      return std::fabs(to[3]);
    }
    case TweenKind::Scale:
      setFromVec(object->transform().localScale());
      return axesDistance(*this);
    case TweenKind::Float:
      from[0] = calls.getFloat();
      return std::fabs(to[0] - from[0]);
    case TweenKind::Int:
      setIntFrom(calls.getInt());
      // Subtracted as doubles because the gap between two ints can exceed the int range.
      return static_cast<float>(std::fabs(static_cast<double>(intTo()) - intFrom()));
    case TweenKind::Custom:
      return calls.custom(0.0f, true);
  }
  return 0;
}

}  // namespace engine
