// Easing curves: exact ends, known midpoints, and the game-wide default.
#include <gtest/gtest.h>

#include "platform/tween/ease.h"

namespace {

using engine::Ease;

// Runs the same checks over each listed curve, sampling it in steps of one hundredth.
TEST(Ease, EveryCurveStartsAtZeroEndsAtOneAndNeverTurnsBack) {
  const Ease all[] = {Ease::Linear, Ease::InSine,  Ease::OutSine,  Ease::InOutSine, Ease::InQuad,
                      Ease::OutQuad, Ease::InOutQuad, Ease::InCubic, Ease::OutCubic, Ease::InOutCubic};
  for (Ease e : all) {
    SCOPED_TRACE(static_cast<int>(e));
    // The start must be exactly 0, while the end may be off by a few rounding steps.
    EXPECT_EQ(engine::evaluateEase(e, 0.0f), 0.0f);
    EXPECT_FLOAT_EQ(engine::evaluateEase(e, 1.0f), 1.0f);
    float previous = 0;
    for (int i = 1; i <= 100; ++i) {
      float v = engine::evaluateEase(e, i / 100.0f);
      // The small slack lets rounding noise pass on flat stretches without hiding a real step
      // back.
      EXPECT_GE(v, previous - 1e-6f);
      previous = v;
    }
  }
}

TEST(Ease, KnownValues) {
  struct Case {
    Ease ease;
    float t;
    float expected;
  };
  // The halves of InOutQuad mirror each other: 0.125 at a quarter and 1 - 0.125 = 0.875 at three
  // quarters.
  const Case cases[] = {
      {Ease::Linear, 0.3f, 0.3f},     {Ease::OutQuad, 0.5f, 0.75f},  {Ease::InQuad, 0.5f, 0.25f},
      {Ease::InOutQuad, 0.25f, 0.125f}, {Ease::InOutQuad, 0.75f, 0.875f}, {Ease::OutCubic, 0.5f, 0.875f},
      {Ease::InCubic, 0.5f, 0.125f},   {Ease::OutSine, 0.5f, 0.70710677f},
      {Ease::Linear, -1.0f, 0.0f},     {Ease::OutQuad, 2.0f, 1.0f},  // outside 0..1: clamped
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.ease));
    EXPECT_NEAR(engine::evaluateEase(c.ease, c.t), c.expected, 1e-6f);
  }
}

// Pins the default, since changing it would alter the motion wherever no curve is named.
TEST(Ease, GameWideDefaultIsOutQuad) { EXPECT_EQ(engine::kDefaultEase, Ease::OutQuad); }

}  // namespace
