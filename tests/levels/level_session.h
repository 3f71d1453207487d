#pragma once
// One shipped level played headless: a fresh data folder whose progress record names the level
// (LastSceneIndex), the project's layer table, the real build list and resources from assets/,
// and a runner booted through the boot scene into that level, stepped at 1/60 s with seed 1.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/world.h"
#include "platform/data/json_scene_source.h"
#include "platform/headless/headless_runner.h"
#include "platform/headless/scripted_input.h"
#include "support/temp_data_folder.h"

class PlayerController;

namespace sd_test {

// The build indices of the level scenes listed in assets/build.json (2 and up); empty when the
// list cannot be read. Read without the loader, so test lists can be made before main().
std::vector<int> shippedLevelIndices();
// "Level01" for build index 2, and so on (test names).
std::string levelTestName(int buildIndex);

class LevelSession {
 public:
  // `record` holds progress fields to start with (LastSceneIndex is set from `buildIndex`). The
  // world reads script() until a test gives it another input source. Fails the test when it
  // cannot boot.
  explicit LevelSession(int buildIndex, nlohmann::json record = nlohmann::json::object());
  ~LevelSession();
  LevelSession(const LevelSession&) = delete;
  LevelSession& operator=(const LevelSession&) = delete;

  bool booted() const { return runner_ && !runner_->failed(); }
  engine::World& world() { return runner_->world(); }
  engine::ScriptedInput& script() { return script_; }
  TempDataFolder& data() { return data_; }

  // One frame; false (with the runner's error in the test output) when the frame failed.
  bool step();
  // The player of the loaded level, or null.
  PlayerController* player();

 private:
  TempDataFolder data_;
  engine::ScriptedInput script_;
  std::shared_ptr<engine::JsonSceneSource> source_;
  std::unique_ptr<engine::HeadlessRunner> runner_;
};

}  // namespace sd_test
