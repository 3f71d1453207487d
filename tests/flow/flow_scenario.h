#pragma once
// A small build made in code for level-flow scenarios: 0 boot (SceneLoader), 1 "Additive Scene",
// then `levels` level scenes holding a GameManager, an InputManager, an AdditiveManager, a
// PlayerController and a StartCounter. Runs headless in a fresh data folder.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/headless/code_scene_source.h"
#include "platform/headless/headless_runner.h"
#include "platform/headless/scripted_input.h"
#include "support/temp_data_folder.h"

namespace sd_test {

// Counts OnGameStart raises while the level runs.
struct StartCounter : engine::Component {
  inline static int starts = 0;  // over all levels of one scenario
  void onEnable() override;
  void onDisable() override;
  void GameStarted() { ++starts; }
};

class FlowScenario {
 public:
  explicit FlowScenario(int levels = 8, engine::RuntimePlatform platform = engine::RuntimePlatform::Desktop);

  // A new runner over the same build and data folder, as a new start of the game. The progress
  // record and the services are dropped first, so they are read again from the files.
  engine::HeadlessRunner& restartProcess();
  engine::HeadlessRunner& runner() { return *runner_; }
  engine::World& world() { return runner_->world(); }
  TempDataFolder& data() { return data_; }
  engine::CodeSceneSource& source() { return *source_; }

  // Boots and steps one frame, so the last played level is loaded; fails the test otherwise.
  void bootIntoLevel();
  // Steps `frames` frames (1/60 s each), expecting no failure.
  void step(int frames = 1);
  // Sets the pointer frames read from the next frame on.
  void script(std::vector<engine::PointerFrame> frames);

  // The lines of events.jsonl, parsed; "event:level" strings ("level_started:1",
  // "analytics_initialized") are easier to compare.
  std::vector<std::string> events() const;
  // The same without "analytics_initialized", which every level's start adds.
  std::vector<std::string> levelEvents() const;
  // The progress file, parsed (without its byte-order mark); null when absent.
  nlohmann::json progressFile() const;
  // The scene names loaded now, in load order.
  std::vector<std::string> loadedScenes();

  int lastLevelIndex() const { return source_->sceneCount() - 1; }

 private:
  TempDataFolder data_;
  engine::RuntimePlatform platform_;
  std::shared_ptr<engine::CodeSceneSource> source_;
  std::unique_ptr<engine::ScriptedInput> input_;
  std::unique_ptr<engine::HeadlessRunner> runner_;
};

}  // namespace sd_test
