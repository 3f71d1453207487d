/*
 * Builds a small game out of code-made scenes and runs it headless, so that tests can boot, tap,
 * restart and read back what was saved. The constructor registers the scenes once, then starts the
 * first runner through the same path as a later restart. Scenes and data folder outlive each
 * runner, while the progress record, services and scripted input are renewed with it. The readers
 * at the end turn the written files into values that are easy to compare.
 */
#include "flow/flow_scenario.h"

#include <gtest/gtest.h>

#include "game/event_manager.h"
#include "game/game_fresh_start.h"
#include "game/record/persist_data.h"
#include "flow/additive_manager.h"
#include "flow/game_manager.h"
#include "flow/input_manager.h"
#include "flow/scene_loader.h"
#include "platform/core/world.h"
#include "platform/services/event_lines.h"
#include "platform/services/services.h"
#include "player/player_controller.h"

namespace sd_test {

void StartCounter::onEnable() { EventManager::OnGameStart.subscribe(this, &StartCounter::GameStarted); }
// Balances onEnable, so a counter from an unloaded level is no longer called by the event.
void StartCounter::onDisable() { EventManager::OnGameStart.unsubscribe(this, &StartCounter::GameStarted); }

FlowScenario::FlowScenario(int levels, engine::RuntimePlatform platform)
    : platform_(platform), source_(std::make_shared<engine::CodeSceneSource>()) {
  // The count is static and would otherwise carry over from an earlier scenario in the same
  // process.
  StartCounter::starts = 0;
  // The order of adding gives the build index: boot is 0, the additive scene 1, and "Level 1"
  // therefore 2.
  source_->add("Boot", [](engine::World&, engine::GameObject* root) {
    root->addComponent<Scripts::Managers::SceneLoader>();
    return root;
  });
  source_->add("Additive Scene", [](engine::World&, engine::GameObject* root) { return root; });
  for (int i = 1; i <= levels; ++i) {
    source_->add("Level " + std::to_string(i), [](engine::World& w, engine::GameObject* root) {
      w.createObject("GameManager", root)->addComponent<GameManager>();
      w.createObject("InputManager", root)->addComponent<InputManager>();
      w.createObject("AdditiveManager", root)->addComponent<Scripts::Managers::AdditiveManager>();
      w.createObject("Player", root)->addComponent<PlayerController>();
      w.createObject("HUD", root)->addComponent<StartCounter>();
      return root;
    });
  }
  restartProcess();
}

engine::HeadlessRunner& FlowScenario::restartProcess() {
  // The old runner goes first, while the input source its world points to still exists and before
  // the state its objects use is dropped. Only then are the record and services reset and a new
  // runner built.
  runner_.reset();
  engine::startFresh(gameFreshStart());
  runner_ = std::make_unique<engine::HeadlessRunner>(source_, engine::HeadlessRunner::Options{1, platform_});
  input_ = std::make_unique<engine::ScriptedInput>();
  runner_->world().input().setSource(input_.get());
  return *runner_;
}

void FlowScenario::bootIntoLevel() {
  ASSERT_TRUE(runner_->boot()) << runner_->error();
  step();
}

void FlowScenario::step(int frames) {
  // A failed step ends the loop at once and reports the runner's error.
  for (int i = 0; i < frames; ++i) ASSERT_TRUE(runner_->step()) << runner_->error();
}

void FlowScenario::script(std::vector<engine::PointerFrame> frames) { input_->playNext(std::move(frames)); }

std::vector<std::string> FlowScenario::events() const {
  std::vector<std::string> out;
  const engine::EventLines lines = engine::readEventLines(data_.read("events.jsonl"), "events.jsonl");
  // A line that could not be parsed fails the test instead of silently missing from the result.
  for (const std::string& torn : lines.skipped) ADD_FAILURE() << torn;
  for (const nlohmann::json& line : lines.events) {
    std::string entry = line.at("event").get<std::string>();
    // Events without a level keep their bare name, so "level_started" with level 1 becomes
    // "level_started:1".
    if (line.contains("level")) entry += ":" + std::to_string(line.at("level").get<int>());
    out.push_back(entry);
  }
  return out;
}

std::vector<std::string> FlowScenario::levelEvents() const {
  std::vector<std::string> out = events();
  std::erase(out, "analytics_initialized");
  return out;
}

nlohmann::json FlowScenario::progressFile() const {
  if (!data_.exists("Persist Tolvera")) return nullptr;
  std::string text = data_.read("Persist Tolvera");
  // Searching backwards from position 0 can only match at the very start, so this removes a
  // leading byte-order mark and nothing else.
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return nlohmann::json::parse(text);
}

std::vector<std::string> FlowScenario::loadedScenes() {
  std::vector<std::string> names;
  for (const auto& s : world().loadedScenes()) names.push_back(s->name());
  return names;
}

}  // namespace sd_test
