#include "player/player_movement_controller.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "game/record/persist_data.h"
#include "platform/fx/screen_feedback.h"
#include "platform/fx/sounds.h"
#include "player/player_controller.h"
#include "player/player_settingsa.h"
#include "player/swerve_input_system.h"
#include "support/player_rig.h"

namespace {

using sd_test::PlayerRig;

engine::PointerFrame press(float x) { return {true, true, false, {x, 500}}; }
engine::PointerFrame hold(float x) { return {false, true, false, {x, 500}}; }

// A drag of `pixels` per frame for `frames` frames, after a press at 540.
std::vector<engine::PointerFrame> drag(float pixels, int frames) {
  std::vector<engine::PointerFrame> out{press(540)};
  for (int i = 1; i <= frames; ++i) out.push_back(hold(540 + pixels * static_cast<float>(i)));
  return out;
}

engine::Vec3 position(PlayerRig& rig) { return rig.player().transform().position(); }

TEST(PlayerMovementController, TuningComesFromTheSettingsAsset) {
  PlayerRig rig;
  ASSERT_TRUE(rig.movement().Settings());
  EXPECT_FLOAT_EQ(rig.movement().Settings()->MovementSpeed(), 10);
  // Half the 1080-pixel screen dragged carries the player from the centre line to the bound.
  EXPECT_NEAR(rig.movement().Settings()->SwerveSpeed() * (1.0f / 60) * 540, 4, 0.1f);
  EXPECT_FLOAT_EQ(rig.movement().Settings()->MaxSwerveAmount(), 4);
  EXPECT_FLOAT_EQ(rig.movement().Speed(), 10);
  EXPECT_FLOAT_EQ(rig.movement().PaintSlowMultiplier(), 3.4f);  // no remote value configured
}

TEST(PlayerMovementController, RemoteValueSetsThePaintSwerveDivisor) {
  PlayerRig rig(PlayerRig::Options{10, R"({"PaintSwerveSlowMultiplier": 2})"});
  EXPECT_FLOAT_EQ(rig.movement().PaintSlowMultiplier(), 2);
}

TEST(PlayerMovementController, StandsStillBeforeTheRunEvenWhileDragged) {
  PlayerRig rig;
  const engine::Vec3 start = position(rig);
  rig.script(drag(20, 10));
  rig.step(11);
  EXPECT_FLOAT_EQ(rig.swerve().MoveFactorX(), 20);
  EXPECT_EQ(position(rig), start);
}

// 10 units a second forward; sideways frame time x swerve speed x pixels of each frame's drag.
TEST(PlayerMovementController, RunsForwardAndSwerves) {
  PlayerRig rig;
  rig.step();
  rig.startRun();
  const engine::Vec3 start = position(rig);
  rig.script(drag(30, 10));
  rig.step();      // the press: no drag yet
  rig.step(10);
  const engine::Vec3 now = position(rig);
  EXPECT_NEAR(now.z - start.z, 10.0f * 11 / 60, 1e-3f);
  const float swerve = rig.movement().Settings()->SwerveSpeed();
  EXPECT_NEAR(now.x - start.x, 10 * (1.0f / 60) * swerve * 30, 1e-4f);
  EXPECT_FLOAT_EQ(now.y, start.y);
}

// A swipe across the same share of the screen moves the player the same distance on any window
// width and at any frame rate: the 1080-wide canvas at 60 fps is the reference.
struct SteerCase {
  const char* name;
  float screenWidth;
  float frameTime;
};
void PrintTo(const SteerCase& c, std::ostream* out) { *out << c.screenWidth << " px wide, " << c.frameTime << " s a frame"; }

class SteeringOnAnyScreen : public ::testing::TestWithParam<SteerCase> {};

TEST_P(SteeringOnAnyScreen, AQuarterOfTheScreenMovesTheSameDistance) {
  const SteerCase c = GetParam();
  PlayerRig rig;
  rig.world().input().setScreenSize({c.screenWidth, c.screenWidth * 16 / 9});
  rig.step();
  rig.startRun();
  const float startX = position(rig).x;
  const int frames = static_cast<int>(std::lround(0.2f / c.frameTime));  // the swipe lasts 0.2 s
  const float from = c.screenWidth * 0.4f, across = c.screenWidth * 0.25f;
  std::vector<engine::PointerFrame> swipe{press(from)};
  for (int i = 1; i <= frames; ++i) swipe.push_back(hold(from + across * static_cast<float>(i) / static_cast<float>(frames)));
  rig.script(swipe);
  for (int i = 0; i <= frames; ++i) rig.world().step(c.frameTime);  // the press, then the drag
  const float swerve = rig.movement().Settings()->SwerveSpeed();
  EXPECT_NEAR(position(rig).x - startX, (1.0f / 60) * swerve * 1080 * 0.25f, 1e-3f);
}

INSTANTIATE_TEST_SUITE_P(Screens, SteeringOnAnyScreen,
                         ::testing::Values(SteerCase{"Reference1080At60", 1080, 1.0f / 60},
                                           SteerCase{"Window540At60", 540, 1.0f / 60},
                                           SteerCase{"Phone1440At120", 1440, 1.0f / 120},
                                           SteerCase{"Landscape1920At30", 1920, 1.0f / 30}),
                         [](const ::testing::TestParamInfo<SteerCase>& info) { return std::string(info.param.name); });

// Each SPEED level above 1 adds a share of the base run speed, up to the cap (the tuning asset).
TEST(PlayerMovementController, TheSpeedUpgradeLevelRaisesTheRunSpeedUpToTheCap) {
  PlayerSettingsa settings;
  settings.Set(10, 0.45f, 4);
  EXPECT_FLOAT_EQ(settings.RunSpeedAtLevel(1), 10) << "no step in code: the data gives it";
  PlayerRig rig;
  const PlayerSettingsa& tuned = *rig.movement().Settings();
  EXPECT_FLOAT_EQ(tuned.RunSpeedAtLevel(1), 10);
  float last = tuned.RunSpeedAtLevel(1);
  for (int level = 2; level <= 20; ++level) {
    const float speed = tuned.RunSpeedAtLevel(level);
    EXPECT_GE(speed, last) << level;
    EXPECT_LE(speed, 10 * 1.18f + 1e-4f) << level;
    last = speed;
  }
  EXPECT_GE(tuned.RunSpeedAtLevel(2), tuned.RunSpeedAtLevel(1) * 1.02f - 1e-4f) << "the first purchase is felt";
  EXPECT_GT(tuned.RunSpeedAtLevel(20), tuned.RunSpeedAtLevel(1) * 1.1f) << "the last level is clearly faster";
  EXPECT_FLOAT_EQ(tuned.RunSpeedAtLevel(0), 10) << "a level below 1 counts as 1";
  EXPECT_FLOAT_EQ(tuned.RunSpeedAtLevel(1000), 10 * 1.18f);
}

TEST(PlayerMovementController, RunsAtTheSpeedOfTheStoredUpgradeLevel) {
  for (int level : {1, 10}) {
    PlayerRig::Options stored;
    stored.record = {{"SpeedLevel", level}};
    PlayerRig rig(stored);  // the level is read when the player is made, as at a level's start
    rig.step();
    rig.startRun();
    const float z0 = position(rig).z;
    rig.step(60);
    const float expected = rig.movement().Settings()->RunSpeedAtLevel(level);
    EXPECT_FLOAT_EQ(rig.movement().RunSpeed(), expected) << level;
    EXPECT_NEAR(position(rig).z - z0, expected, 1e-2f) << level;
  }
}

// The run's speed is taken at the tap that starts it: a purchase before the tap counts for this
// run, and one during the run changes neither it nor the speed a bounce recovers to.
TEST(PlayerMovementController, TheRunSpeedIsTakenAtTheTapAndABounceRecoversToIt) {
  PlayerRig rig;  // made at level 1
  rig.step();
  PersistData::Instance().SpeedLevel = 20;  // bought on the start screen
  rig.startRun();
  const float taken = rig.movement().Settings()->RunSpeedAtLevel(20);
  EXPECT_FLOAT_EQ(rig.movement().Speed(), taken);
  PersistData::Instance().SpeedLevel = 5;  // changed while running
  rig.movement().BounceBackGate();
  rig.step(2 * 60 + 10);  // both stages of the bounce
  EXPECT_FLOAT_EQ(rig.movement().Speed(), taken);
  EXPECT_FLOAT_EQ(rig.movement().RunSpeedTaken(), taken);
}

struct ClampCase {
  float pixels;
  float bound;
};
void PrintTo(const ClampCase& c, std::ostream* out) { *out << c.pixels << " px stops at " << c.bound; }
class ClampTable : public testing::TestWithParam<ClampCase> {};

TEST_P(ClampTable, AHardDragStopsExactlyAtTheBound) {
  PlayerRig rig;
  rig.step();
  rig.startRun();
  rig.script(drag(GetParam().pixels, 40));
  rig.step(41);
  EXPECT_EQ(position(rig).x, GetParam().bound);
}

INSTANTIATE_TEST_SUITE_P(BothSides, ClampTable, testing::Values(ClampCase{400, 4}, ClampCase{-400, -4}),
                         [](const testing::TestParamInfo<ClampCase>& p) {
                           return p.param.pixels > 0 ? std::string("right") : std::string("left");
                         });

TEST(PlayerMovementController, FinishRunMovesLikeTheRun) {
  PlayerRig rig;
  rig.step();
  const float z = position(rig).z;
  PlayerController::PlayerState = PlayerStates::OnFinishWall;
  rig.step(60);
  EXPECT_NEAR(position(rig).z - z, 10, 1e-3f);
  for (PlayerStates still : {PlayerStates::Finish, PlayerStates::Dead, PlayerStates::Idle}) {
    PlayerController::PlayerState = still;
    const engine::Vec3 before = position(rig);
    rig.step(10);
    EXPECT_EQ(position(rig), before);
  }
}

// In Paint: forward at 0.35 x the asset's speed, whatever the bounce did to the run speed, and the
// same drag moves 3.4 times less sideways. No surface below: the height stays.
TEST(PlayerMovementController, PaintMovesSlowlyWithDampedSwerve) {
  PlayerRig rig;
  rig.step();
  rig.movement().BounceBackGate();
  rig.step(5);
  ASSERT_LT(rig.movement().Speed(), 0);
  PlayerController::PlayerState = PlayerStates::Paint;
  const engine::Vec3 start = position(rig);
  rig.script(drag(30, 10));
  rig.step(11);
  const engine::Vec3 now = position(rig);
  EXPECT_NEAR(now.z - start.z, 3.5f * 11 / 60, 1e-3f);
  const float swerve = rig.movement().Settings()->SwerveSpeed();
  EXPECT_NEAR(now.x - start.x, 10 * (1.0f / 60) * swerve * 30 / 3.4f, 1e-4f);
  EXPECT_FLOAT_EQ(now.y, start.y);
}

// Each frame closes a sixth of the gap to 0.33 below the surface under the ray; z is the paint
// movement's alone.
TEST(PlayerMovementController, PaintFollowsTheSurfaceBelow) {
  PlayerRig rig;
  rig.addPaintArea(-5, 30, 1.0f);
  rig.step();
  PlayerController::PlayerState = PlayerStates::Paint;
  const float y0 = position(rig).y;
  rig.step();
  const float goal = 1.0f - 0.33f;
  EXPECT_NEAR(position(rig).y, y0 + (goal - y0) / 6, 1e-4f);
  rig.step(60);
  EXPECT_NEAR(position(rig).y, goal, 1e-4f);
  EXPECT_NEAR(position(rig).z, 3.5f * 61 / 60, 1e-3f);
}

// -20 at once, 1 after 1 s (passing 0 near 0.95 s), back to 10 after 2 s.
TEST(PlayerMovementController, BounceBackCourse) {
  PlayerRig rig;
  rig.step();
  rig.startRun();
  rig.movement().BounceBackGate();
  EXPECT_FLOAT_EQ(rig.movement().Speed(), -20);
  const float z = position(rig).z;
  rig.step(57);
  EXPECT_LT(rig.movement().Speed(), 0);
  rig.step(1);
  EXPECT_GT(rig.movement().Speed(), 0);
  EXPECT_LT(position(rig).z, z - 8);  // ran backwards
  rig.step(2);
  EXPECT_FLOAT_EQ(rig.movement().Speed(), 1);
  rig.step(30);
  EXPECT_NEAR(rig.movement().Speed(), 5.5f, 1e-4f);
  rig.step(30);
  EXPECT_FLOAT_EQ(rig.movement().Speed(), 10);
  rig.step(30);
  EXPECT_FLOAT_EQ(rig.movement().Speed(), 10);
}

// A bounce is felt: its sound, and a short shake and flash of the drawn camera that fade out
// (the game's own state is not touched by them).
TEST(PlayerMovementController, ABounceSoundsShakesAndFlashes) {
  PlayerRig rig;
  rig.step();
  rig.startRun();
  rig.movement().BounceBackGate();
  EXPECT_EQ(rig.world().system<engine::Sounds>().count(engine::SoundCue::Bounce), 1);
  const engine::ScreenFeedback& feedback = rig.world().system<engine::ScreenFeedback>();
  EXPECT_EQ(feedback.knocks(), 1);
  const double now = rig.world().time();
  EXPECT_GT(feedback.flashAt(now).a, 0.0f);
  EXPECT_GT(feedback.shakeAt(now + 0.02).length(), 0.0f);
  EXPECT_EQ(feedback.flashAt(now + engine::ScreenFeedback::kFlashSeconds).a, 0.0f);
  EXPECT_EQ(feedback.shakeAt(now + engine::ScreenFeedback::kShakeSeconds), engine::Vec3{});
}

// A second bounce during the recovery doubles back the speed it has then; the recovery still ends
// at the asset's speed.
TEST(PlayerMovementController, SecondBounceDuringRecovery) {
  PlayerRig rig;
  rig.step();
  rig.movement().BounceBackGate();
  rig.step(90);  // halfway through the climb back: 5.5
  ASSERT_NEAR(rig.movement().Speed(), 5.5f, 1e-4f);
  rig.movement().BounceBackGate();
  EXPECT_NEAR(rig.movement().Speed(), -11, 1e-3f);
  rig.step(60);
  EXPECT_FLOAT_EQ(rig.movement().Speed(), 1);
  rig.step(60);
  EXPECT_FLOAT_EQ(rig.movement().Speed(), 10);
}

}  // namespace
