// Scripted headless runs of a small level from this folder's own build list
// (tests/finish/fixtures/finish_run): the player prefab runs from the tap through the finish wall,
// colours the floor segments, shoots obstacle rows open, collects their money and wins; the win
// screen's continue button then loads the next level with the progress saved.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/game_layers.h"
#include "game/record/persist_data.h"
#include "finish/end_game_controller.h"
#include "finish/end_game_obstacle.h"
#include "platform/anim/animator.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/headless/scripted_input.h"
#include "platform/ui/widget.h"
#include "player/player_controller.h"
#include "support/build_session.h"
#include "support/overlaid_assets.h"
#include "support/player_rig.h"
#include "source_tree.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

constexpr float kRunWallZ = 20;  // where the fixture places the finish

class FinishRun : public testing::Test {
 protected:
  // Boots the build with a progress file that holds only `bulletPower`, and taps to start.
  void boot(float bulletPower) {
    session_ = std::make_unique<sd_test::BuildSession>(sd_test::BuildSession::Options{
        assets_.root(), {{"BulletPower", bulletPower}}, engine::ScriptedInput::tapAt(2, {540, 1200})});
    ASSERT_TRUE(session_->booted());
  }
  void TearDown() override { session_.reset(); }
  void run(int frames) { ASSERT_TRUE(session_->run(frames)); }
  // Runs until the run has ended (Dead or Finish), at most 40 s of game time.
  void runToTheEnd() {
    for (int i = 0; i < 2400; ++i) {
      ASSERT_TRUE(session_->step());
      if (PlayerController::PlayerState == PlayerStates::Dead || PlayerController::PlayerState == PlayerStates::Finish)
        return;
    }
    FAIL() << "the run did not end; the player stands at z " << player().transform().position().z;
  }
  engine::World& world() { return session_->world(); }
  PlayerController& player() { return *world().findFirstActive<PlayerController>(); }
  GameObject& object(const std::string& name) { return *world().findObject(name); }
  EndGameController& wall() { return *world().findFirstActive<EndGameController>(); }
  std::vector<EndGameObstacle*> obstacles() { return world().findAll<EndGameObstacle>(true); }
  int brokenObstacles() {
    int broken = 0;
    for (EndGameObstacle* o : obstacles()) broken += o->gameObject().layer() == GameLayers::Default ? 1 : 0;
    return broken;
  }
  // The colour of the first mesh of finish-ground segment k.
  engine::Color segmentColor(int k) {
    GameObject& segment = *object("FinishGround").child(static_cast<std::size_t>(k));
    return segment.getComponentInChildren<engine::MeshRenderer>()->material()->color();
  }
  void tapOn(const std::string& name) {
    session_->script().playNext(engine::ScriptedInput::tapAt(1, object(name).getComponent<engine::Widget>()->screenRect().centre()));
    run(2);
  }
  nlohmann::json savedRecord() {
    std::string bytes = session_->data().read("Persist Tolvera");
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    return nlohmann::json::parse(bytes);
  }
  // After a win: waits for the leaderboard's scroll, then continues to the next level.
  void continueToTheNextLevel() {
    for (int i = 0; i < 300 && !object("ContinueButton").activeInHierarchy(); ++i) run(1);
    ASSERT_TRUE(object("ContinueButton").activeInHierarchy()) << "the win screen offers to continue";
    tapOn("ContinueButton");
    run(1);
  }

  sd_test::OverlaidAssets assets_{std::filesystem::path(SD_SOURCE_DIR) / "tests" / "finish" / "fixtures" / "finish_run", "finish-run"};
  std::unique_ptr<sd_test::BuildSession> session_;
};

TEST_F(FinishRun, BreaksTheFirstRowsAndWinsAtTheFirstRowItCannotBreak) {
  boot(150);  // one bullet breaks numbers up to 103; 363 needs three
  run(3);
  ASSERT_EQ(PlayerController::PlayerState, PlayerStates::Run);
  ASSERT_EQ(world().activeSceneBuildIndex(), 2);

  runToTheEnd();
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Dead) << "stopped by an intact row";
  EXPECT_TRUE(object("End Game Camera").activeSelf()) << "the finish wall switched the view";
  EXPECT_FALSE(object("In Game UI").activeSelf()) << "the HUD goes with the win";

  int hitRows = 0;
  for (EndGameObstacle* o : obstacles()) hitRows += o->IsHit() ? 1 : 0;
  EXPECT_EQ(hitRows, 1);
  const int broken = brokenObstacles();
  EXPECT_GE(broken, 11) << "every row up to 103 was shot open";
  EXPECT_LE(broken, 19);
  const float stoppedAt = player().transform().position().z - kRunWallZ;
  EXPECT_GT(stoppedAt, 14.0f + 11.0f * 10.0f) << "beyond the eleventh row";

  run(20);  // the last segment's colour tween
  const int crossed = player().ColorIndex();
  EXPECT_GE(crossed, 21);
  EXPECT_LT(crossed, 39);
  for (int k = 0; k < crossed; ++k) EXPECT_EQ(segmentColor(k), wall().GroundColors()[static_cast<std::size_t>(k)]) << k;
  EXPECT_NE(segmentColor(crossed), wall().GroundColors()[static_cast<std::size_t>(crossed)]) << "not reached";
  EXPECT_NEAR(player().finishMultiplier, 0.9f + 0.1f * static_cast<float>(crossed), 1e-4f);
  EXPECT_FLOAT_EQ(player().InGameMoney(), 12.0f * static_cast<float>(broken))
      << "each opened row's money, with the first levels' bonus";
  EXPECT_EQ(object("End Game UI").getComponent<engine::Animator>()->currentStateName(), "Win");

  continueToTheNextLevel();
  EXPECT_EQ(world().activeSceneBuildIndex(), 3);
  const nlohmann::json saved = savedRecord();
  EXPECT_EQ(saved["CurrentLevel"], 2);
  EXPECT_EQ(saved["BulletPower"], 150);
  EXPECT_NEAR(saved["HighScoreSignPositionZ"].get<float>(), stoppedAt, 1e-3f) << "the sign moved to the player";
  EXPECT_EQ(saved["HighScoreSignLastZPosition"].get<float>(), 0) << "the win cleared the marker";
  // The marker rode along until the player met the wall's trigger, which stands 1.5 before the
  // wall: the player's centre was then 2 before it.
  EXPECT_NEAR(saved["HighScore"].get<float>(), kRunWallZ - 2, 0.2f) << "only the run before the finish counts";
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Idle) << "the next level waits for its tap";
}

TEST_F(FinishRun, WithEveryRowShotOpenTheThirtyNinthFinishGroundContactWins) {
  boot(2000000);
  runToTheEnd();
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Finish);
  EXPECT_EQ(player().ColorIndex(), 39) << "38 segments and the end of the finish ground";
  EXPECT_EQ(brokenObstacles(), 19) << "the middle obstacle of every row";
  EXPECT_NEAR(player().finishMultiplier, 0.9f + 3.9f, 1e-4f);
  const float z = player().transform().position().z;
  run(60);
  EXPECT_FLOAT_EQ(player().transform().position().z, z) << "the player stands at the end";
  EXPECT_LT(z - kRunWallZ, 232.0f) << "before the end target";
  EXPECT_FALSE(object("In Game UI").activeSelf());

  continueToTheNextLevel();
  EXPECT_EQ(world().activeSceneBuildIndex(), 3);
  EXPECT_EQ(savedRecord()["CurrentLevel"], 2);
}

}  // namespace
