// The end screen on the real prefab: the views a win and a loss open, the end-screen animation that
// fills and counts the leaderboard, and the continue and restart buttons, which go through the
// level's game manager.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "game/event_manager.h"
#include "game/record/persist_data.h"
#include "flow/game_manager.h"
#include "finish/end_game_obstacle.h"
#include "paint/player_stack_controller.h"
#include "platform/anim/animator.h"
#include "platform/fx/screen_feedback.h"
#include "platform/physics/collider.h"
#include "platform/ui/text.h"
#include "player/player_controller.h"
#include "support/channel_recorder.h"
#include "platform/headless/code_scene_source.h"
#include "platform/headless/scripted_input.h"
#include "platform/ui/button.h"
#include "platform/ui/widget.h"
#include "support/track_stage.h"
#include "ui/end_game_ui_manager.h"
#include "ui/leaderboard/leader_board_controller.h"
#include "ui/win_rewards.h"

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
  PersistData::Instance().CurrentPlayerRank = 1000;
  auto& board = *screen_->getComponent<LeaderBoardController>();
  EventManager::OnGameWin.raise();
  stage_.stepSeconds(0.5f);
  EXPECT_TRUE(board.UserTexts().empty()) << "the rows are filled by the animation's event";
  stage_.stepSeconds(0.2f);
  ASSERT_EQ(board.UserTexts().size(), 6u);
  EXPECT_EQ(board.UserTexts()[0]->text().substr(0, 5), "#898 ") << "the rows stand around the rank the win climbed to";
  EXPECT_EQ(animator().currentStateName(), "ScrollLeaderBoard");
  EXPECT_FALSE(object("ContinueButton").activeSelf()) << "continue waits for the scroll";
  stage_.stepSeconds(1.8f);
  EXPECT_EQ(board.LastPlayerOrder, 900);
  EXPECT_TRUE(object("ContinueButton").activeSelf());
  EXPECT_FALSE(object("Crown").activeSelf()) << "rank 900 is no first place";
}

// A run lost on a numbered block: OnGameLose comes in the contact itself (the player dead, its
// stack emptied, as the rules have it), the restart view says why in one line, and the beat that
// follows is only drawn: the feedback slows the window's picture and knocks the view back for a
// moment, nothing of the game's state is changed by it.
TEST_F(EndScreenTest, ALossOnANumberedBlockSaysWhyAndOnlyTheDrawnBeatFollows) {
  struct Case {
    int number, stack;
    const char* reason;
  };
  for (const Case c : {Case{12, 3, "Hit a 12 block with 3 paint"}, Case{4, 0, "Hit a 4 block with 0 paint"}}) {
    SCOPED_TRACE(c.reason);
    GameObject* block = stage_.spawn("prefabs/finish/end_game_obstacle.json", {0, 0, 30});
    block->getComponent<EndGameObstacle>()->EndGameObstacleNumber = c.number;
    GameObject& player = stage_.addPlayer({0, -0.482f, 10});
    auto* recorder = stage_.world().createObject("Recorder")->addComponent<sd_test::ChannelRecorder>();
    stage_.step();
    recorder->stack = player.getComponent<PlayerStackController>();
    recorder->stack->StackCount = static_cast<float>(c.stack);
    PlayerController::PlayerState = PlayerStates::Run;
    player.transform().setPosition({0, -0.482f, 30});  // into the block: the contact of the next frame
    const std::uint64_t frame = stage_.world().frameCount() + 1;
    stage_.step();
    EXPECT_EQ(recorder->endStates, std::vector<std::string>{"Dead/0"}) << "lost in the contact's own frame";
    EXPECT_EQ(stage_.world().frameCount(), frame);
    const auto& feedback = stage_.world().system<engine::ScreenFeedback>();
    const double now = stage_.world().time();
    EXPECT_TRUE(feedback.losing(now));
    EXPECT_LT(feedback.timeScaleAt(now), 1.0f);
    EXPECT_LT(feedback.shakeAt(now + 0.1).z, -0.5f) << "the view is thrown back";
    EXPECT_EQ(feedback.timeScaleAt(now + engine::ScreenFeedback::kLoseSeconds), 1.0f) << "for a moment only";
    stage_.step();
    EXPECT_TRUE(object("RestartView").activeSelf());
    EXPECT_EQ(object("Reason").getComponent<engine::Text>()->text(), c.reason);
    EXPECT_EQ(block->getComponent<EndGameObstacle>()->EndGameObstacleNumber, c.number);
    screen_->setActive(false);
    screen_->setActive(true);
    for (GameObject* o : {block, &player, &recorder->gameObject()}) stage_.world().destroy(o);
    stage_.step();
  }
}

// A win climbs the rank (the player's row counts from the old rank to the new one) and fills the
// gift bar by a quarter; a full bar shows the gift button, whose money gift empties it.
TEST_F(EndScreenTest, EachWinFillsTheGiftBarAndClimbsTheRankAndAFullBarGivesItsGift) {
  PersistData& record = PersistData::Instance();
  record.CurrentPlayerRank = 1000;
  record.GiftFillAmount = 0.5f;
  record.Money = 10;
  record.Income = 5;
  auto& board = *screen_->getComponent<LeaderBoardController>();
  auto text = [&](const std::string& name) { return object(name).getComponent<engine::Text>()->text(); };
  EventManager::OnGameWin.raise();
  EXPECT_EQ(board.LastPlayerOrder, 1000) << "the row starts at the old rank";
  EXPECT_EQ(record.CurrentPlayerRank, 900);
  stage_.stepSeconds(0.7f);
  EXPECT_EQ(text("PlayerRow"), "#1000 PLAYER");
  stage_.stepSeconds(2.0f);
  EXPECT_EQ(text("PlayerRow"), "#900 PLAYER") << "and climbs to the new one";
  EXPECT_EQ(text("GiftPercent"), "75%");
  EXPECT_FLOAT_EQ(object("GiftBar").getComponent<engine::Image>()->fillAmount(), 0.75f);
  EXPECT_FALSE(object("GiftButton").activeSelf());
  EXPECT_FLOAT_EQ(record.Money, 10);

  screen_->setActive(false);
  screen_->setActive(true);
  EventManager::OnGameWin.raise();
  stage_.stepSeconds(2.6f);
  EXPECT_EQ(record.CurrentPlayerRank, 810);
  EXPECT_EQ(text("GiftPercent"), "100%");
  ASSERT_TRUE(object("GiftButton").activeInHierarchy()) << "a full bar offers the gift";
  tap("GiftButton");
  EXPECT_FLOAT_EQ(record.Money, 10 + 5 * WinRewards::kGiftIncomes);
  EXPECT_FLOAT_EQ(record.GiftFillAmount, 0);
  EXPECT_EQ(text("GiftPercent"), "0%");
  EXPECT_FALSE(object("GiftButton").activeSelf());
  tap("ContinueButton");
  EXPECT_EQ(savedRecord()["GiftFillAmount"], 0.0);
  EXPECT_EQ(savedRecord()["CurrentPlayerRank"], 810);
}

// The win counts its results up: the finish multiplier reached, the money this level earned with
// the income it came at, and the total, from what was held before the level.
TEST_F(EndScreenTest, TheWinCountsUpTheMultiplierTheMoneyEarnedAndTheTotal) {
  PersistData& record = PersistData::Instance();
  record.Income = 5;
  record.Money = 40;
  GameObject& player = stage_.addPlayer();
  stage_.step();
  EventManager::OnGameStart.raise();
  record.Money += 17 * 5;  // seventeen money pickups in the run
  player.getComponent<PlayerController>()->finishMultiplier = 1.6f;
  auto text = [&](const std::string& name) { return object(name).getComponent<engine::Text>()->text(); };
  EventManager::OnGameWin.raise();
  EXPECT_EQ(text("MultiplierLine"), "x1.0 TILE REACHED");
  EXPECT_EQ(text("EarnedLine"), "+0 MONEY (17 x 5)");
  EXPECT_EQ(text("TotalLine"), "TOTAL 40");
  stage_.stepSeconds(0.4f);
  const std::string earned = text("EarnedLine");
  EXPECT_NE(earned, "+0 MONEY (17 x 5)") << "counting";
  EXPECT_NE(earned, "+85 MONEY (17 x 5)") << "not there yet";
  stage_.stepSeconds(1.0f);
  EXPECT_EQ(text("MultiplierLine"), "x1.6 TILE REACHED");
  EXPECT_EQ(text("EarnedLine"), "+85 MONEY (17 x 5)");
  EXPECT_EQ(text("TotalLine"), "TOTAL 125");
}

// The rank's climb shrinks near the top and stops at #1; the bar never fills past full.
TEST(WinRewardsTest, TheRankClimbsByATenthAndTheBarStopsFull) {
  for (const auto& [before, after] : {std::pair{1000, 900}, {101, 90}, {15, 13}, {9, 8}, {2, 1}, {1, 1}, {0, 1}})
    EXPECT_EQ(WinRewards::RankAfterWin(before), after) << before;
  EXPECT_FLOAT_EQ(WinRewards::GiftAfterWin(0.9f, 0.25f), 1.0f);
  EXPECT_FLOAT_EQ(WinRewards::GiftAfterWin(-3.0f, 0.25f), 0.25f) << "a broken stored value starts from empty";
  EXPECT_FALSE(WinRewards::GiftReady(0.99f));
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
