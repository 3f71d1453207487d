/*
 * Stores the latest knock and works out shake and flash from the time since it, without any
 * per-frame update; a new knock replaces the previous one.
 */
#include "platform/fx/screen_feedback.h"

#include <cmath>

#include "platform/core/world.h"

namespace engine {

void ScreenFeedback::knock(float strength, Color flash) {
  at_ = world().time();
  strength_ = strength;
  flash_ = flash;
  ++knocks_;
}

Vec3 ScreenFeedback::shakeAt(double time) const {
  const double t = time - at_;
  if (t < 0 || t >= kShakeSeconds) return {};
  const float fade = static_cast<float>(1 - t / kShakeSeconds);
  // Squaring the fade makes the shake die away quickly: halfway, at strength 1, a is 0.18 * 0.25 =
  // 0.045 units.
  const float a = kShakeUnits * strength_ * fade * fade;
  const float w = static_cast<float>(t) * 70.0f;
  return {a * std::sin(w), a * 0.6f * std::cos(w * 1.3f), 0};
}

Color ScreenFeedback::flashAt(double time) const {
  const double t = time - at_;
  if (t < 0 || t >= kFlashSeconds) return {flash_.r, flash_.g, flash_.b, 0};
  return {flash_.r, flash_.g, flash_.b, flash_.a * static_cast<float>(1 - t / kFlashSeconds)};
}

}  // namespace engine
