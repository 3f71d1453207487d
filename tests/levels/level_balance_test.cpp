// Each shipped level played by the game's own autoplay bot, which steers toward pickups, bottles
// and the better gate and away from obstacles. It plays with the bullet power a player has bought
// by then (about one level of it per level played): it must reach the finish with a bigger brush
// than the starting one and win.
#include <gtest/gtest.h>

#include <algorithm>

#include "app/bot/autoplay_bot.h"
#include "levels/level_session.h"
#include "paint/player_stack_controller.h"
#include "player/player_controller.h"
#include "support/channel_recorder.h"

namespace {

constexpr int kMaxRunFrames = 60 * 150;  // 150 s of game time

class BalancedLevel : public testing::TestWithParam<int> {};

TEST_P(BalancedLevel, APlayerWhoShootsAndPicksReachesTheFinishWithABiggerBrushAndWins) {
  const int level = GetParam() - 1;
  sd_test::LevelSession session(GetParam(), {{"BulletPower", level}});
  ASSERT_TRUE(session.booted());
  auto* recorder = session.world().createObject("Recorder")->addComponent<sd_test::ChannelRecorder>();
  app::AutoplayBot bot(session.world());
  session.world().input().setSource(&bot);

  PlayerController* player = session.player();
  ASSERT_NE(player, nullptr);
  const PlayerStackController& stack = *player->gameObject().getComponent<PlayerStackController>();
  int brushAtTheFinish = -1;
  for (int i = 0; i < kMaxRunFrames; ++i) {
    ASSERT_TRUE(session.step());
    if (brushAtTheFinish < 0 && PlayerController::PlayerState == PlayerStates::OnFinishWall)
      brushAtTheFinish = stack.TargetIndex;
    if (recorder->count("OnGameWin") + recorder->count("OnGameLose") > 0) break;
  }
  EXPECT_EQ(recorder->count("OnGameWin"), 1) << "stopped at z " << player->transform().position().z;
  EXPECT_GE(brushAtTheFinish, 1) << "the brush evolved at least once before the finish";
}

INSTANTIATE_TEST_SUITE_P(Shipped, BalancedLevel, testing::ValuesIn(sd_test::shippedLevelIndices()),
                         [](const testing::TestParamInfo<int>& info) { return sd_test::levelTestName(info.param); });

}  // namespace
