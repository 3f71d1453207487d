// The end screen on the real prefab: the views a win and a loss open, the end-screen animation that
// fills and counts the leaderboard, and the continue and restart buttons, which go through the
// level's game manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "core/event_manager.h"
#include "core/persist_data.h"
#include "flow/game_manager.h"
#include "platform/anim/animator.h"
#include "platform/headless/code_scene_source.h"
#include "platform/headless/scripted_input.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "support/track_stage.h"
#include "ui/end_game_ui_manager.h"
#include "ui/leader_board_controller.h"

namespace {

using engine::GameObject;
using engine::World;

// Runs the end screen beside a real game manager, so button taps travel through the pointer, the
// button and the manager to a scene load. The test keeps a share of the scene source to ask it how
// often a scene was loaded.
class EndScreenTest : public testing::Test {
 protected:
  // A build of four scenes: boot, additive, and two levels that each hold a game manager; level 1
  // (build index 2) is open with the end screen in it.
  void SetUp() override {
    source_ = std::make_shared<engine::CodeSceneSource>();
    auto level = [](World&, GameObject* root) {
      root->setName("GameManager");
      root->addComponent<GameManager>();
      return root;
    };
    // The order of adding gives the build index: Boot 0, Additive Scene 1, Level 1 2, Level 2 3.
    source_->add("Boot", [](World&, GameObject* root) { return root; });
    source_->add("Additive Scene", [](World&, GameObject* root) { return root; });
    source_->add("Level 1", level);
    source_->add("Level 2", level);
    stage_.world().setSceneSource(source_);
    stage_.world().loadScene(2);
    // loadScene only requests the change; applying it here opens the level before the screen is
    // spawned. A failed assertion in SetUp skips the test body.
    ASSERT_TRUE(stage_.world().applyPendingLoad()) << stage_.world().lastLoadError();
    screen_ = stage_.spawn("prefabs/ui/end_screen.json");
    stage_.step();
  }
  engine::Animator& animator() { return *screen_->getComponent<engine::Animator>(); }
  GameObject& object(const std::string& name) { return *stage_.objectsNamed(name).at(0); }
  // Aims at the middle of the widget's current screen rectangle, so the control has to be laid out
  // and shown when this is called.
  void tap(const std::string& name) {
    const engine::Vec2 at = object(name).getComponent<engine::Widget>()->screenRect().centre();
    stage_.script(engine::ScriptedInput::tapAt(1, at));
    stage_.step(2);
  }
  // Reads the record from disk, not from the singleton, so it proves that a save took place. A
  // leading UTF-8 byte order mark is cut off before parsing; a missing file reads as empty and
  // makes parse throw.
  nlohmann::json savedRecord() {
    std::string bytes = stage_.data().read("Persist Tolvera");
    if (bytes.rfind("\xEF\xBB\xBF", 0) == 0) bytes.erase(0, 3);
    return nlohmann::json::parse(bytes);
  }

  sd_test::TrackStage stage_;
  std::shared_ptr<engine::CodeSceneSource> source_;
  GameObject* screen_ = nullptr;
};

TEST_F(EndScreenTest, AWinSetsOnlyTheGiftTriggerAndALossOnlyTheRestartTrigger) {
  EventManager::OnGameWin.raise();
  // The triggers are read before a frame is stepped; the state and the views are checked after the
  // animator has had one.
  EXPECT_TRUE(animator().getBool("OpenGift"));
  EXPECT_FALSE(animator().getBool("OpenRestartUI"));
  stage_.step();
  EXPECT_EQ(animator().currentStateName(), "Win");
  EXPECT_TRUE(object("WinView").activeSelf());
  EXPECT_FALSE(object("RestartView").activeSelf());

  // Switching the screen off and on clears the win, so the loss below is tested from the hidden
  // start on the same object.
  screen_->setActive(false);
  screen_->setActive(true);  // starts over hidden
  EventManager::OnGameLose.raise();
  EXPECT_TRUE(animator().getBool("OpenRestartUI"));
  EXPECT_FALSE(animator().getBool("OpenGift"));
  stage_.step();
  EXPECT_EQ(animator().currentStateName(), "Restart");
  EXPECT_TRUE(object("RestartView").activeSelf());
  EXPECT_FALSE(object("WinView").activeSelf());
}

TEST_F(EndScreenTest, TheWinAnimationFillsTheLeaderboardThenCountsThePlayersRow) {
  // The rank is set before the win, because the rows filled later are numbered from it.
  PersistData::Instance().CurrentPlayerRank = 1000;
  auto& board = *screen_->getComponent<LeaderBoardController>();
  EventManager::OnGameWin.raise();
  // The fill event lies between 0.5 s and 0.7 s after the win: 30 frames are too few, 42 are
  // enough.
  stage_.stepSeconds(0.5f);
  EXPECT_TRUE(board.UserTexts().empty()) << "the rows are filled by the animation's event";
  stage_.stepSeconds(0.2f);
  // An assertion, because the next line indexes the first row.
  ASSERT_EQ(board.UserTexts().size(), 6u);
  // The trailing space is part of the comparison, so a longer number such as #9980 would not
  // match. With the player at 1000, the first row is two places ahead.
  EXPECT_EQ(board.UserTexts()[0]->text().substr(0, 5), "#998 ");
  EXPECT_EQ(animator().currentStateName(), "ScrollLeaderBoard");
  EXPECT_FALSE(object("ContinueButton").activeSelf()) << "continue waits for the scroll";
  // This brings the time since the win to 2.5 s, when the scroll is over and the button is shown.
  stage_.stepSeconds(1.8f);
  EXPECT_EQ(board.LastPlayerOrder, 1000);
  EXPECT_TRUE(object("ContinueButton").activeSelf());
  EXPECT_FALSE(object("Crown").activeSelf()) << "rank 1000 is no first place";
}

TEST_F(EndScreenTest, ContinueGoesToTheNextLevelThroughTheGameManagerWithTheProgressSaved) {
  EventManager::OnGameWin.raise();
  // 2.6 s is just past the 2.5 s at which the leaderboard test finds the button active.
  stage_.stepSeconds(2.6f);
  ASSERT_TRUE(object("ContinueButton").activeInHierarchy());
  tap("ContinueButton");
  // The level counter and the saved file are checked before the extra frame, the new scene after
  // it. Build index 3 is Level 2.
  EXPECT_EQ(PersistData::Instance().CurrentLevel, 2);
  EXPECT_EQ(savedRecord()["CurrentLevel"], 2) << "saved before the next scene appears";
  stage_.step();
  EXPECT_EQ(stage_.world().activeSceneBuildIndex(), 3);
  EXPECT_EQ(PersistData::Instance().LastSceneIndex, 3);
}

TEST_F(EndScreenTest, RestartReplaysTheLevelThroughTheGameManager) {
  EventManager::OnGameLose.raise();
  stage_.stepSeconds(0.6f);
  tap("RestartButton");
  stage_.step();
  EXPECT_EQ(stage_.world().activeSceneBuildIndex(), 2);
  // The active index is 2 with or without a restart, so the load count is what proves the replay:
  // one load from SetUp and one from the button.
  EXPECT_EQ(source_->loadCount(2), 2);
  // A loss leaves the level number as it was, yet the record is still written and the failure is
  // logged as an event.
  EXPECT_EQ(PersistData::Instance().CurrentLevel, 1);
  EXPECT_TRUE(stage_.data().exists("Persist Tolvera"));
  EXPECT_NE(stage_.data().read("events.jsonl").find("\"level_failed\""), std::string::npos);
}

TEST_F(EndScreenTest, TheButtonsCarryOneListenerWhileEnabledAndNoneWhenDisabled) {
  // These references stay valid through the switching below, since deactivating the screen does
  // not destroy its objects.
  auto& next = *object("ContinueButton").getComponent<engine::Button>();
  auto& again = *object("RestartButton").getComponent<engine::Button>();
  EXPECT_EQ(next.onClick().listenerCount(), 1u);
  EXPECT_EQ(again.onClick().listenerCount(), 1u);
  screen_->setActive(false);
  EXPECT_EQ(next.onClick().listenerCount(), 0u);
  EXPECT_EQ(again.onClick().listenerCount(), 0u);
  EXPECT_EQ(EventManager::OnGameWin.subscriberCount(), 0u);
  // Back to one and not two: each enable must pair with a disable, or one tap would run the
  // handler twice.
  screen_->setActive(true);
  EXPECT_EQ(next.onClick().listenerCount(), 1u);
  EXPECT_EQ(EventManager::OnGameWin.subscriberCount(), 1u);
}

}  // namespace
