#include "player/swerve_input_system.h"

#include <gtest/gtest.h>

#include "support/player_rig.h"

namespace {

engine::PointerFrame pressAt(float x) { return {true, true, false, {x, 500}}; }
engine::PointerFrame holdAt(float x) { return {false, true, false, {x, 500}}; }
engine::PointerFrame release(float x) { return {false, false, true, {x, 500}}; }
engine::PointerFrame idle() { return {}; }

// Pixels per frame (the rig's screen is the 1080-wide reference): the press only marks the start, a drag reports the movement since the
// previous frame, holding still gives 0, and the release sets 0 at once.
TEST(SwerveInputSystem, ReportsTheDragOfEachFrame) {
  sd_test::PlayerRig rig;
  rig.script({pressAt(500), holdAt(530), holdAt(530), holdAt(510), release(510), idle()});
  const std::vector<float> expected{0, 30, 0, -20, 0, 0};
  for (std::size_t i = 0; i < expected.size(); ++i) {
    rig.step();
    EXPECT_FLOAT_EQ(rig.swerve().MoveFactorX(), expected[i]) << "frame " << i;
  }
}

// The press itself does not change the amount: a drag that ended without a release frame keeps
// its last amount until the next drag frame.
TEST(SwerveInputSystem, PressKeepsTheLastAmount) {
  sd_test::PlayerRig rig;
  rig.script({pressAt(100), holdAt(140), idle(), pressAt(600), holdAt(610)});
  rig.step(3);
  EXPECT_FLOAT_EQ(rig.swerve().MoveFactorX(), 40);
  rig.step();
  EXPECT_FLOAT_EQ(rig.swerve().MoveFactorX(), 40);
  rig.step();
  EXPECT_FLOAT_EQ(rig.swerve().MoveFactorX(), 10);
}

}  // namespace
