#pragma once
// Easing curves for tweens: map the share of a tween's time that has passed (0..1) to the share
// of the way its value has gone (0 at the start, exactly 1 at the end).
#include <cmath>
#include <cstdint>

#include "platform/math/mathf.h"

namespace engine {

enum class Ease : std::uint8_t {
  Linear,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
};

// The one easing every tween gets unless it sets its own: out-quad, fast start, soft landing.
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// The curve at `t`, which must lie in 0..1 (the tween step guarantees it). Inline: it runs once per
// tween per frame.
inline float easeCurve(Ease ease, float t) {
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InSine:
      return 1.0f - std::cos(t * kPi * 0.5f);
    case Ease::OutSine:
      return std::sin(t * kPi * 0.5f);
    case Ease::InOutSine:
      return -0.5f * (std::cos(kPi * t) - 1.0f);
    case Ease::InQuad:
      return t * t;
    case Ease::OutQuad:
      return t * (2.0f - t);
    case Ease::InOutQuad:
      if (t < 0.5f) return 2.0f * t * t;
      return -1.0f + (4.0f - 2.0f * t) * t;
    case Ease::InCubic:
      return t * t * t;
    case Ease::OutCubic: {
      float u = t - 1.0f;
      return u * u * u + 1.0f;
    }
    case Ease::InOutCubic: {
      if (t < 0.5f) return 4.0f * t * t * t;
      float u = 2.0f * t - 2.0f;
      return 0.5f * u * u * u + 1.0f;
    }
  }
  return t;
}

// `t` is clamped to 0..1; evaluateEase(e, 0) == 0 and evaluateEase(e, 1) == 1 for every curve.
inline float evaluateEase(Ease ease, float t) { return easeCurve(ease, clamp01(t)); }

}  // namespace engine
