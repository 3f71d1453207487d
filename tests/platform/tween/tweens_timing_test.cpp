// When tweens start, step and end, stepping real frames at 1/60 s.
#include <gtest/gtest.h>

#include "tween_fixture.h"

namespace {

using namespace engine;
using sd_test::kFrame;
using sd_test::TweenTest;

using TweenTiming = TweenTest;

TEST_F(TweenTiming, HalfSecondTweenEndsExactlyInItsThirtiethStep) {
  GameObject* o = object({0, 0, 0});
  int completions = 0;
  TweenHandle h = tweens.moveX(o, 0.3f, 0.5f).onComplete([&] { ++completions; });
  frames(29);
  EXPECT_TRUE(h.isActive());
  EXPECT_LT(o->transform().position().x, 0.3f);
  EXPECT_EQ(completions, 0);
  frames(1);
  EXPECT_FALSE(h.isActive());
  EXPECT_EQ(o->transform().position().x, 0.3f);  // exact, not within a tolerance
  EXPECT_EQ(completions, 1);
  frames(5);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(tweens.activeCount(), 0u);
}

TEST_F(TweenTiming, TweenMadeDuringFrameFirstStepsInNextFrame) {
  GameObject* o = object({0, 0, 0});
  TweenHandle h;
  duringNextFrame([&] { h = tweens.moveX(o, 10, 1.0f).ease(Ease::Linear); });
  frames(1);  // made in this frame's per-frame steps, before its tween stage
  EXPECT_TRUE(h.isActive());
  EXPECT_EQ(o->transform().position().x, 0.0f);
  frames(1);
  EXPECT_NEAR(o->transform().position().x, 10 * kFrame, 1e-5f);
  frames(59);
  EXPECT_FALSE(h.isActive());
  EXPECT_EQ(o->transform().position().x, 10.0f);
}

TEST_F(TweenTiming, StartValueIsTakenAtTheFirstStep) {
  GameObject* o = object({0, 0, 0});
  tweens.moveX(o, 10, 1.0f).ease(Ease::Linear);
  o->transform().setPosition({5, 0, 0});  // moved after the tween was made, before it stepped
  frames(1);
  EXPECT_NEAR(o->transform().position().x, 5 + 5 * kFrame, 1e-5f);
}

TEST_F(TweenTiming, DefaultEaseIsOutQuad) {
  GameObject* o = object({0, 0, 0});
  tweens.moveX(o, 1, 1.0f);
  frames(30);  // half the time: out-quad has gone three quarters of the way
  EXPECT_NEAR(o->transform().position().x, 0.75f, 1e-4f);
}

TEST_F(TweenTiming, ZeroDurationEndsAtItsFirstStep) {
  GameObject* o = object({0, 0, 0});
  bool done = false;
  tweens.moveY(o, 2, 0.0f).onComplete([&] { done = true; });
  EXPECT_FALSE(done);
  frames(1);
  EXPECT_TRUE(done);
  EXPECT_EQ(o->transform().position().y, 2.0f);
}

TEST_F(TweenTiming, SpeedBasedDurationIsDistanceOverSpeed) {
  // A bullet flies +20 along world z at 30 units per second: 2/3 s, that is 40 frames.
  GameObject* bullet = object({1, 0, 4});
  int completions = 0;
  TweenHandle h = tweens.moveZ(bullet, 24, 30).speedBased().ease(Ease::Linear).onComplete([&] { ++completions; });
  frames(39);
  EXPECT_TRUE(h.isActive());
  EXPECT_NEAR(bullet->transform().position().z, 4 + 20 * 39.0f / 40.0f, 1e-4f);
  frames(1);
  EXPECT_FALSE(h.isActive());
  EXPECT_EQ(bullet->transform().position().z, 24.0f);
  EXPECT_EQ(completions, 1);
}

TEST_F(TweenTiming, SpeedBasedDistanceIsMeasuredWhenTheTweenStarts) {
  GameObject* o = object({0, 0, 0});
  TweenHandle h = tweens.moveX(o, 10, 5).speedBased().ease(Ease::Linear);
  o->transform().setPosition({9, 0, 0});  // 1 unit left at the start: 0.2 s, 12 frames
  frames(11);
  EXPECT_TRUE(h.isActive());
  frames(1);
  EXPECT_FALSE(h.isActive());
  EXPECT_EQ(o->transform().position().x, 10.0f);
}

TEST_F(TweenTiming, SpeedBasedValueAndRotationTweens) {
  float value = 2;
  int steps = 0;
  tweens.floatTo([&] { return value; }, [&](float v) { value = v; }, 8, 12)
      .speedBased()
      .onUpdate([&] { ++steps; });  // 6 units at 12 per second: 30 frames
  GameObject* o = object();
  TweenHandle turn = tweens.rotateAdd(o, Vec3::up(), 90, 180).speedBased();  // 0.5 s
  frames(30);
  EXPECT_EQ(steps, 30);
  EXPECT_EQ(value, 8.0f);
  EXPECT_FALSE(turn.isActive());
}

}  // namespace
