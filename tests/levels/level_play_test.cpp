// Each shipped level played headless from the boot scene with a simple scripted input: a tap to
// start, a few drags that end where they began, then no input. The run must start, move on, and
// end (won at the finish or lost at a numbered obstacle) with the end screen offering its button:
// no crash, no load fault and no endless bouncing. Such a run never steers, so it also shows the
// difficulty: the first levels forgive it, none does from the one that brings obstacles on.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "levels/level_session.h"
#include "platform/headless/scripted_input.h"
#include "player/player_controller.h"
#include "support/channel_recorder.h"

namespace {

using engine::PointerFrame;
using engine::Vec2;

constexpr int kTapFrame = 2;
constexpr int kMaxPlayFrames = 60 * 150;     // 150 s of game time, far more than any level needs
constexpr int kEndScreenFrames = 60 * 5;    // the end screen offers its button within 5 s
constexpr int kFirstLevelLostWithoutSteering = 4;

// A press at `from`, `frames` held frames moving `step` pixels each along x, then the release.
void drag(std::vector<PointerFrame>& out, Vec2 from, int frames, float step) {
  out.push_back({true, true, false, from});
  Vec2 at = from;
  for (int i = 0; i < frames; ++i) {
    at.x += step;
    out.push_back({false, true, false, at});
  }
  out.push_back({false, false, true, at});
  for (int i = 0; i < 10; ++i) out.push_back({false, false, false, at});
}

// Tap, then right, left by twice as much, right again: the drags add up to no sideways move.
std::vector<PointerFrame> tapAndDrags() {
  std::vector<PointerFrame> frames = engine::ScriptedInput::tapAt(kTapFrame, {540, 1200});
  for (int i = 0; i < 20; ++i) frames.push_back({});
  drag(frames, {540, 1100}, 25, 4.0f);
  drag(frames, {600, 1100}, 25, -8.0f);
  drag(frames, {400, 1100}, 25, 4.0f);
  return frames;
}

bool runOver() {
  return PlayerController::PlayerState == PlayerStates::Dead || PlayerController::PlayerState == PlayerStates::Finish;
}

class PlayedLevel : public testing::TestWithParam<int> {};

TEST_P(PlayedLevel, ATapAndAFewDragsRunTheLevelToItsEnd) {
  sd_test::LevelSession session(GetParam());
  ASSERT_TRUE(session.booted());
  auto* recorder = session.world().createObject("Recorder")->addComponent<sd_test::ChannelRecorder>();
  session.script().playNext(tapAndDrags());

  PlayerController* player = session.player();
  ASSERT_NE(player, nullptr);
  for (int i = 0; i < kTapFrame + 2; ++i) ASSERT_TRUE(session.step());
  ASSERT_EQ(PlayerController::PlayerState, PlayerStates::Run) << "the tap starts the run";

  for (int i = 0; i < 180; ++i) ASSERT_TRUE(session.step());
  EXPECT_GT(player->transform().position().z, 20.0f) << "3 s after the tap the player is well on its way";
  EXPECT_NEAR(player->transform().position().x, 0.0f, 0.01f) << "the drags cancel out";

  int frames = 0;
  while (!runOver() && frames < kMaxPlayFrames) {
    ASSERT_TRUE(session.step());
    ++frames;
  }
  ASSERT_TRUE(runOver()) << "the run stalled at z " << player->transform().position().z;
  const int wins = recorder->count("OnGameWin");
  const int losses = recorder->count("OnGameLose");
  EXPECT_EQ(wins + losses, 1) << "one end of the run";
  const int level = GetParam() - 1;
  if (level == 1) {
    EXPECT_EQ(wins, 1) << "the first level forgives a run that is never steered";
  }
  if (level >= kFirstLevelLostWithoutSteering) {
    EXPECT_EQ(losses, 1) << "a run that is never steered meets numbered obstacles with a small stack";
  }

  engine::GameObject* button = session.world().findObject(wins == 1 ? "ContinueButton" : "RestartButton");
  ASSERT_NE(button, nullptr);
  for (int i = 0; i < kEndScreenFrames && !button->activeInHierarchy(); ++i) ASSERT_TRUE(session.step());
  EXPECT_TRUE(button->activeInHierarchy()) << "the end screen offers to go on";
}

INSTANTIATE_TEST_SUITE_P(Shipped, PlayedLevel, testing::ValuesIn(sd_test::shippedLevelIndices()),
                         [](const testing::TestParamInfo<int>& info) { return sd_test::levelTestName(info.param); });

}  // namespace
