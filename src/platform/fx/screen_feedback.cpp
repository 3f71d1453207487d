/*
 * Records when and how hard the latest knock came, then works out shake and flash purely from the
 * time passed in, so reading them changes no state.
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

void ScreenFeedback::lose() {
  knock(kLoseShake, {1, 0.2f, 0.15f, 0.55f});
  // Must follow knock(), which sets at_; a later knock then restarts the shake but not the
  // knock-back.
  loseAt_ = at_;
}

Vec3 ScreenFeedback::shakeAt(double time) const {
  Vec3 offset{};
  const double t = time - at_;
  if (t >= 0 && t < kShakeSeconds) {
    const float fade = static_cast<float>(1 - t / kShakeSeconds);
    // The fade is squared: halfway through, a quarter of the swing is left.
    const float a = kShakeUnits * strength_ * fade * fade;
    const float w = static_cast<float>(t) * 70.0f;
    offset = {a * std::sin(w), a * 0.6f * std::cos(w * 1.3f), 0};
  }
  // The knock-back: thrown back fast, then easing forward again by the beat's end.
  if (losing(time)) {
    const float k = static_cast<float>((time - loseAt_) / kLoseSeconds);
    // Peaks at k = 0.2, then falls along a parabola: k = 0.6 gives 1 - 0.5 * 0.5 = 0.75.
    const float amount = k < 0.2f ? k / 0.2f : 1 - (k - 0.2f) / 0.8f * ((k - 0.2f) / 0.8f);
    offset = offset + kLoseKnockBack * amount;
  }
  return offset;
}

Color ScreenFeedback::flashAt(double time) const {
  const double t = time - at_;
  if (t < 0 || t >= kFlashSeconds) return {flash_.r, flash_.g, flash_.b, 0};
  return {flash_.r, flash_.g, flash_.b, flash_.a * static_cast<float>(1 - t / kFlashSeconds)};
}

}  // namespace engine
