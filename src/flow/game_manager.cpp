#include "flow/game_manager.h"

#include <string>

#include "game/event_manager.h"
#include "game/record/persist_data.h"
#include "flow/level_build.h"
#include "platform/core/world.h"
#include "platform/services/services.h"

namespace {
PersistData& record() { return PersistManager<PersistData>::Instance(); }

// The stored setting that says a level number was reported as started ("3_LevelStart").
std::string levelStartKey(int level) { return std::to_string(level) + "_LevelStart"; }
}  // namespace

void GameManager::awake() {
  world().input().setMultiTouchEnabled(false);
  PersistData& data = record();
  const int level = data.CurrentLevel;
  // Reaches the file with the next save.
  data.LastSceneIndex = world().activeSceneBuildIndex();
  // Each level number is reported as started once per installation, however often it is played.
  const std::string key = levelStartKey(level);
  engine::SettingsStore& settings = engine::Services::settings();
  if (!settings.getBool(key, false)) {
    settings.setBool(key, true);
    engine::Services::publisher().levelStarted(level);
  }
  world().setTargetFrameRate(60);
}

void GameManager::start() {
  if (world().platform() == engine::RuntimePlatform::IPhone) {
    engine::Services::analytics().requestTrackingAuthorization(*this);
    return;
  }
  initializeAnalytics();
}

void GameManager::update(float dt) {
  (void)dt;
  if (_isGameStarted) return;
  if (!isStartTap()) return;
  if (EventManager::OnGameStart.hasSubscribers()) EventManager::OnGameStart.raise();
  _isGameStarted = true;
}

// The primary pointer went down this frame, and not on a UI control. On a phone the pointer is
// the first touch, so a frame without a touch does not count.
bool GameManager::isStartTap() const {
  const engine::Input& input = world().input();
  if (!input.getMouseButtonDown()) return false;
  if (engine::isPhone(world().platform())) {
    if (input.touchCount() <= 0) return false;
    return !input.isPointerOverUi(input.firstFingerId());
  }
  return !input.isPointerOverUi();
}

void GameManager::RestartLevel() {
  PersistData& data = record();
  engine::Services::publisher().levelFailed(data.CurrentLevel);
  // Takes effect after this frame; the save below still runs in the old scene.
  world().loadScene(world().activeSceneBuildIndex());
  data.Save();
}

void GameManager::NextLevel() {
  PersistData& data = record();
  const int active = world().activeSceneBuildIndex();
  const int count = world().sceneCountInBuild();
  data.AdvanceLevel();
  // After the last scene of the build the sequence loops back. A stored loop start that names no
  // level (a damaged file, a shorter build) would stop the game there, so it goes to the first level.
  const int next = active == count - 1 ? LevelBuild::levelOrFirst(world(), data.LevelLoopStartIndex, "LevelLoopStartIndex")
                                       : active + 1;
  world().loadScene(next);
  data.Save();
  // The new, counted-up level number: finishing level 3 reports 4.
  engine::Services::publisher().levelCompleted(data.CurrentLevel);
}

void GameManager::onApplicationPause(bool paused) {
  if (!paused) return;
  record().Save();
}

void GameManager::onApplicationQuit() { record().Save(); }

void GameManager::initializeAnalytics() { engine::Services::analytics().initialize(); }

void GameManager::onNotDetermined() { initializeAnalytics(); }
void GameManager::onRestricted() { initializeAnalytics(); }
void GameManager::onDenied() { initializeAnalytics(); }
void GameManager::onAuthorized() { initializeAnalytics(); }
