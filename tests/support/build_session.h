#pragma once
// A build played headless from an asset folder, as a run of the game plays it: a fresh data folder
// (TempDataFolder: the game's fresh start) holding `record` as the progress file when one is
// given, the folder's build list and resources, and a runner booted through the boot scene,
// stepped at 1/60 s with seed 1. The world reads script() until a test gives it another input
// source. Fails the test when it cannot boot.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/world.h"
#include "platform/data/json_scene_source.h"
#include "platform/headless/headless_runner.h"
#include "platform/headless/scripted_input.h"
#include "support/temp_data_folder.h"

namespace sd_test {

class BuildSession {
 public:
  struct Options {
    std::string assetRoot;                     // the project's assets (assetRoot()) when empty
    nlohmann::json record;                     // the progress file's fields; no file when null
    std::vector<engine::PointerFrame> script;  // the pointer frames read from the first frame on
  };
  explicit BuildSession(Options options);
  ~BuildSession();
  BuildSession(const BuildSession&) = delete;
  BuildSession& operator=(const BuildSession&) = delete;

  bool booted() const { return runner_ && !runner_->failed(); }
  engine::World& world() { return runner_->world(); }
  engine::HeadlessRunner& runner() { return *runner_; }
  const std::shared_ptr<engine::JsonSceneSource>& source() const { return source_; }
  engine::ScriptedInput& script() { return script_; }
  TempDataFolder& data() { return data_; }

  // One frame; false (with the runner's error in the test output) when the frame failed.
  bool step();
  // `frames` frames; false as step() is.
  bool run(int frames);

 private:
  TempDataFolder data_;
  engine::ScriptedInput script_;
  std::shared_ptr<engine::JsonSceneSource> source_;
  std::unique_ptr<engine::HeadlessRunner> runner_;
};

}  // namespace sd_test
