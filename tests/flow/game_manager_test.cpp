// The game manager in a running level: what it does when the level is created and started, the
// tap that starts the run, and saving on pause and quit.
#include "flow/game_manager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/record/persist_data.h"
#include "flow/flow_scenario.h"
#include "platform/core/world.h"
#include "platform/services/analytics.h"
#include "platform/services/services.h"
#include "player/player_controller.h"

namespace {

using engine::PointerFrame;
using engine::RuntimePlatform;
using engine::ScriptedInput;
using sd_test::FlowScenario;
using sd_test::StartCounter;
using Strings = std::vector<std::string>;

// Fetches the record anew on each call. A restart drops it, so a reference kept from before must
// not be used afterwards.
PersistData& record() { return PersistManager<PersistData>::Instance(); }

TEST(GameManager, LevelCreationRecordsTheSceneReportsTheStartAndSetsUpInput) {
  FlowScenario s;
  s.bootIntoLevel();
  EXPECT_EQ(s.loadedScenes(), (Strings{"Level 1", "Additive Scene"}));
  ASSERT_NE(GameManager::Instance(s.world()), nullptr);
  EXPECT_FALSE(s.world().input().multiTouchEnabled());
  EXPECT_EQ(s.world().targetFrameRate(), 60);
  // Index 2 is "Level 1", because the boot scene and the additive scene take 0 and 1.
  EXPECT_EQ(record().LastSceneIndex, 2);
  // Created, then started in the same frame: the start step initialises analytics.
  EXPECT_EQ(s.events(), (Strings{"level_started:1", "analytics_initialized"}));
  // The key written for level 1 is what keeps its start from being reported again. The whole file
  // is compared, so an extra key would fail too.
  EXPECT_EQ(nlohmann::json::parse(s.data().read("settings.json")), nlohmann::json({{"1_LevelStart", 1}}));
  EXPECT_TRUE(s.progressFile().is_null());  // LastSceneIndex reaches the file with the next save
}

TEST(GameManager, LevelStartIsReportedOncePerLevelNumberAcrossStarts) {
  FlowScenario s;
  s.bootIntoLevel();
  // The data folder survives the restart, and with it the key for level 1. The second boot
  // therefore adds only the analytics line.
  s.restartProcess();
  s.bootIntoLevel();
  EXPECT_EQ(s.events(), (Strings{"level_started:1", "analytics_initialized", "analytics_initialized"}));
}

// Analytics that answers the tracking prompt only when the test says so.
struct PromptingAnalytics : engine::Analytics {
  int initializations = 0;
  // Stays null until the prompt is requested, so it shows both whether anyone asked and which
  // object waits for the answer.
  engine::TrackingAuthorizationListener* asked = nullptr;
  void initialize() override { ++initializations; }
  void requestTrackingAuthorization(engine::TrackingAuthorizationListener& listener) override { asked = &listener; }
};

TEST(GameManager, OnIPhoneEveryTrackingAnswerInitialisesAnalytics) {
  using Answer = void (engine::TrackingAuthorizationListener::*)();
  // Pointers to the four answer methods let one loop try every reply, each in a fresh scenario so
  // that the initialisation count begins at 0.
  const std::pair<const char*, Answer> answers[] = {
      {"not determined", &engine::TrackingAuthorizationListener::onNotDetermined},
      {"restricted", &engine::TrackingAuthorizationListener::onRestricted},
      {"denied", &engine::TrackingAuthorizationListener::onDenied},
      {"authorized", &engine::TrackingAuthorizationListener::onAuthorized}};
  for (const auto& [name, answer] : answers) {
    SCOPED_TRACE(name);
    FlowScenario s(8, RuntimePlatform::IPhone);
    auto analytics = std::make_shared<PromptingAnalytics>();
    // Has to come after the scenario is built, since its constructor drops the services, and
    // before the boot, because the level's start already uses analytics.
    engine::Services::setAnalytics(analytics);
    s.bootIntoLevel();
    s.step();
    ASSERT_EQ(analytics->asked, GameManager::Instance(s.world()));
    EXPECT_EQ(analytics->initializations, 0);  // waits for the answer
    (analytics->asked->*answer)();
    EXPECT_EQ(analytics->initializations, 1);
  }
}

TEST(GameManager, ElsewhereAnalyticsStartsAtOnceWithoutAPrompt) {
  for (RuntimePlatform platform : {RuntimePlatform::Android, RuntimePlatform::Desktop}) {
    SCOPED_TRACE(engine::toString(platform));
    FlowScenario s(8, platform);
    auto analytics = std::make_shared<PromptingAnalytics>();
    engine::Services::setAnalytics(analytics);
    s.bootIntoLevel();
    s.step();
    // A null listener proves that no prompt was requested, while the count of 1 shows that
    // analytics started without waiting for one.
    EXPECT_EQ(analytics->asked, nullptr);
    EXPECT_EQ(analytics->initializations, 1);
  }
}

// A frame in which the pointer has just gone down. Zero touches stand for a mouse click, one or
// more for fingers on a phone.
PointerFrame press(int touches, int finger = 0) {
  PointerFrame f;
  f.down = true;
  f.held = true;
  f.position = {540, 400};
  f.touchCount = touches;
  f.fingerId = finger;
  return f;
}

struct TapCase {
  const char* name;
  RuntimePlatform platform;
  PointerFrame frame;
  bool overUi;        // what the UI test answers
  bool starts;
  int askedFinger;    // the pointer the UI test is asked about; -2 when it must not be asked
};

TEST(GameManager, FirstTapOutsideTheUiStartsTheRun) {
  // The finger is still held but did not go down in this frame, as when a touch began earlier.
  // Finger id 4 is used so that a manager passing a fixed 0 to the UI test would be caught.
  PointerFrame held = press(1, 4);
  held.down = false;
  const TapCase cases[] = {
      {"desktop click", RuntimePlatform::Desktop, press(0), false, true, -1},
      {"desktop click on a button", RuntimePlatform::Desktop, press(0), true, false, -1},
      {"phone touch", RuntimePlatform::Android, press(1, 4), false, true, 4},
      {"phone touch on the slider", RuntimePlatform::IPhone, press(1, 4), true, false, 4},
      {"phone pointer down without a touch", RuntimePlatform::Android, press(0), false, false, -2},
      {"finger held from before", RuntimePlatform::Android, held, false, false, -2},
      {"no pointer", RuntimePlatform::Desktop, PointerFrame{}, false, false, -2},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    FlowScenario s(8, c.platform);
    s.bootIntoLevel();
    std::vector<int> asked;
    // Installed after the boot, so the list holds only the questions caused by the scripted frame.
    // Desktop asks about pointer -1 and a phone about the touching finger, but only once a valid
    // press is seen.
    s.world().input().setOverUiTest([&](int finger) {
      asked.push_back(finger);
      return c.overUi;
    });
    s.script({c.frame});
    s.step();
    EXPECT_EQ(StartCounter::starts, c.starts ? 1 : 0);
    EXPECT_EQ(GameManager::Instance(s.world())->IsGameStarted(), c.starts);
    EXPECT_EQ(asked, c.askedFinger == -2 ? std::vector<int>{} : std::vector<int>{c.askedFinger});
  }
}

TEST(GameManager, TapOnUiDoesNotStartButTheNextTapOutsideDoesAndLaterTapsRaiseNothing) {
  FlowScenario s;
  s.bootIntoLevel();
  bool overButton = true;
  s.world().input().setOverUiTest([&](int) { return overButton; });
  s.script(ScriptedInput::tapAt(1, {900, 1700}));
  // Three frames let the tap be pressed and released, so the next scripted tap counts as a new
  // press.
  s.step(3);
  EXPECT_EQ(StartCounter::starts, 0);
  overButton = false;
  s.script(ScriptedInput::tapAt(1, {540, 600}));
  s.step(3);
  EXPECT_EQ(StartCounter::starts, 1);
  // Once the run has started, a further tap outside the UI must leave the count at 1.
  s.script(ScriptedInput::tapAt(1, {540, 600}));
  s.step(3);
  EXPECT_EQ(StartCounter::starts, 1);
}

TEST(GameManager, ReloadedLevelWaitsForANewTapWithThePlayStateIdle) {
  FlowScenario s;
  s.bootIntoLevel();
  s.script(ScriptedInput::tapAt(1, {540, 600}));
  s.step(2);
  ASSERT_EQ(StartCounter::starts, 1);
  // The play state is static and survives a scene reload, so finding Idle afterwards shows that
  // the new level reset it.
  PlayerController::PlayerState = PlayerStates::Dead;  // how a lost run ends
  GameManager* old = GameManager::Instance(s.world());
  old->RestartLevel();
  s.step();
  EXPECT_NE(GameManager::Instance(s.world()), old);
  EXPECT_FALSE(GameManager::Instance(s.world())->IsGameStarted());
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Idle);
  s.script(ScriptedInput::tapAt(1, {540, 600}));
  s.step(2);
  // The counter is static too and runs on through the reload: one start before it and one after
  // make 2.
  EXPECT_EQ(StartCounter::starts, 2);
}

TEST(GameManager, PauseSavesAndResumeDoesNot) {
  FlowScenario s;
  PersistData& data = record();
  // Saving index 4 before the restart makes the boot open "Level 3" instead of the first level, so
  // the later checks cannot pass by default.
  data.LastSceneIndex = 4;
  data.Save();
  s.restartProcess();
  s.bootIntoLevel();
  record().Money = 75;
  // False means the game resumes. The file must still hold the old 0, although the record in
  // memory already has 75.
  s.world().sendApplicationPause(false);
  EXPECT_EQ(s.progressFile()["Money"], 0);
  s.world().sendApplicationPause(true);
  EXPECT_EQ(s.progressFile()["Money"], 75);
  EXPECT_EQ(s.progressFile()["LastSceneIndex"], 4);
  // Killed after the pause: the next start opens the same level with the money kept.
  record().Money = 99;
  // The 99 was never saved, so the restart drops it and reads back the 75 written at the pause.
  s.restartProcess();
  s.bootIntoLevel();
  EXPECT_EQ(s.world().activeSceneBuildIndex(), 4);
  EXPECT_EQ(record().Money, 75);
}

TEST(GameManager, QuitSavesTheProgressOfTheRunningLevel) {
  FlowScenario s;
  s.bootIntoLevel();
  record().Money = 30;
  // No pause comes before the quit, so the quit alone has to write the money and the scene index
  // that level creation left only in memory.
  s.runner().quit();
  EXPECT_EQ(s.progressFile()["Money"], 30);
  EXPECT_EQ(s.progressFile()["LastSceneIndex"], 2);
}

}  // namespace
