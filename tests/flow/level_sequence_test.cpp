// Restarting and advancing levels: the scenes loaded, the events sent and the progress file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/record/persist_data.h"
#include "flow/flow_scenario.h"
#include "flow/game_manager.h"
#include "platform/core/world.h"

namespace {

using sd_test::FlowScenario;
using Strings = std::vector<std::string>;

// Drives a FlowScenario through saves, boots, restarts and level changes, then compares the active
// scene, the events sent and the progress file. The record from savedRecord() is shared by the
// whole process, so startAt saves it and simulates a process restart before booting. Scene loads
// take effect on the next step, so a test steps before it looks at the new scene or fetches the
// new GameManager.
PersistData& savedRecord() { return PersistManager<PersistData>::Instance(); }

// A player who has reached level `level` in the scene `sceneIndex`, as the progress file says.
void startAt(FlowScenario& s, int level, int sceneIndex, int loopStart = 5) {
  PersistData& data = savedRecord();
  data.CurrentLevel = level;
  data.LastSceneIndex = sceneIndex;
  data.LevelLoopStartIndex = loopStart;
  // ASSERT_TRUE leaves this helper only, not the calling test, and needs a void return type.
  ASSERT_TRUE(data.Save());
  // The save must come before the restart, because the boot takes its level and scene from the
  // saved values.
  s.restartProcess();
  s.bootIntoLevel();
  ASSERT_EQ(s.world().activeSceneBuildIndex(), sceneIndex);
}

TEST(LevelSequence, RestartingLevelFourThreeTimesReportsOneStartAndThreeFailures) {
  FlowScenario s;
  startAt(s, 4, 5);
  for (int i = 0; i < 3; ++i) {
    GameManager* before = GameManager::Instance(s.world());
    before->RestartLevel();
    EXPECT_EQ(GameManager::Instance(s.world()), before);  // the load takes effect after this frame
    s.step();
    EXPECT_NE(GameManager::Instance(s.world()), before);
    EXPECT_EQ(s.world().activeSceneBuildIndex(), 5);
    EXPECT_EQ(s.progressFile()["CurrentLevel"], 4);
  }
  EXPECT_EQ(s.levelEvents(), (Strings{"level_started:4", "level_failed:4", "level_failed:4", "level_failed:4"}));
  // One load by the boot plus three restarts.
  EXPECT_EQ(s.source().loadCount(5), 4);
  EXPECT_EQ(savedRecord().CurrentLevel, 4);
}

TEST(LevelSequence, NextLevelSavesTheNewLevelNumberBeforeTheNextSceneAppears) {
  FlowScenario s;
  s.bootIntoLevel();
  GameManager::Instance(s.world())->NextLevel();
  // Same frame: the old scene still runs, the file already holds the new number.
  EXPECT_EQ(s.world().activeSceneBuildIndex(), 2);
  EXPECT_EQ(s.progressFile()["CurrentLevel"], 2);
  // The file names scene 2 until the next scene is up; the record holds 3 only after the step.
  EXPECT_EQ(s.progressFile()["LastSceneIndex"], 2);
  EXPECT_EQ(s.levelEvents(), (Strings{"level_started:1", "level_completed:2"}));  // the new number
  s.step();
  EXPECT_EQ(s.world().activeSceneBuildIndex(), 3);
  EXPECT_EQ(savedRecord().LastSceneIndex, 3);
  EXPECT_EQ(s.loadedScenes(), (Strings{"Level 2", "Additive Scene"}));
  EXPECT_EQ(s.levelEvents(), (Strings{"level_started:1", "level_completed:2", "level_started:2"}));
}

TEST(LevelSequence, AfterTheLastSceneTheSequenceLoopsToLevelLoopStartIndex) {
  FlowScenario s;  // build indices 2..9 are levels
  s.bootIntoLevel();
  std::vector<int> scenes;
  for (int i = 0; i < 12; ++i) {
    GameManager::Instance(s.world())->NextLevel();
    s.step();
    scenes.push_back(s.world().activeSceneBuildIndex());
  }
  // From scene 2, seven calls reach scene 9; the eighth goes to the default loop start 5, and four
  // more reach 9 again.
  EXPECT_EQ(scenes, (std::vector<int>{3, 4, 5, 6, 7, 8, 9, 5, 6, 7, 8, 9}));
  EXPECT_EQ(savedRecord().CurrentLevel, 13);  // counts on, never loops
  EXPECT_EQ(s.progressFile()["CurrentLevel"], 13);
}

TEST(LevelSequence, LoopStartComesFromTheProgressRecord) {
  FlowScenario s;
  // Scene 9 is the last level, so the very next advance has to loop, here to 7 and not to the
  // default 5.
  startAt(s, 20, 9, 7);
  GameManager::Instance(s.world())->NextLevel();
  s.step();
  EXPECT_EQ(s.world().activeSceneBuildIndex(), 7);
  EXPECT_EQ(s.levelEvents(), (Strings{"level_started:20", "level_completed:21", "level_started:21"}));
}

TEST(LevelSequence, LoopStartThatNamesNoLevelGoesToTheFirstLevel) {
  // Levels are 2 to 9, so 1 and 10 are the nearest misses on either side.
  for (int loopStart : {0, 1, 10, 99, 9999}) {
    SCOPED_TRACE(loopStart);
    FlowScenario s;
    startAt(s, 8, 9, loopStart);
    GameManager::Instance(s.world())->NextLevel();
    s.step();
    EXPECT_EQ(s.world().activeSceneBuildIndex(), 2);
    ASSERT_EQ(s.data().warnings().size(), 1u);
    EXPECT_NE(s.data().warnings()[0].find("LevelLoopStartIndex " + std::to_string(loopStart)), std::string::npos)
        << s.data().warnings()[0];
    EXPECT_EQ(savedRecord().LevelLoopStartIndex, loopStart);  // the stored value is left as it is
  }
}

TEST(LevelSequence, BootOpensTheLastPlayedLevel) {
  FlowScenario s;
  startAt(s, 6, 7);
  // Scene names run one behind the build index: index 7 is "Level 6".
  EXPECT_EQ(s.loadedScenes(), (Strings{"Level 6", "Additive Scene"}));
  EXPECT_EQ(s.source().loadCount(0), 1);  // the boot scene, once per start
  EXPECT_EQ(s.source().loadCount(7), 1);
}

TEST(LevelSequence, StoredSceneThatIsNoLevelOpensTheFirstLevel) {
  for (int stored : {0, 1, 10, 42, 9999}) {
    SCOPED_TRACE(stored);
    FlowScenario s;
    // Only the scene index is changed, so a warning can come from nothing else in the record.
    savedRecord().LastSceneIndex = stored;
    ASSERT_TRUE(savedRecord().Save());
    s.restartProcess();
    s.bootIntoLevel();
    EXPECT_EQ(s.world().activeSceneBuildIndex(), 2);
    ASSERT_EQ(s.data().warnings().size(), 1u);
    EXPECT_NE(s.data().warnings()[0].find("LastSceneIndex " + std::to_string(stored)), std::string::npos);
    s.runner().quit();
    // After quitting, the file holds the scene really opened, unlike a bad LevelLoopStartIndex,
    // which stays stored.
    EXPECT_EQ(s.progressFile()["LastSceneIndex"], 2);
  }
}

}  // namespace
