#include "levels/level_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/physics/layer_settings.h"
#include "platform/physics/layer_settings_loader.h"
#include "player/player_controller.h"
#include "support/player_rig.h"

namespace sd_test {

std::vector<int> shippedLevelIndices() {
  std::ifstream in(std::filesystem::path(assetRoot()) / "build.json");
  const nlohmann::json build = nlohmann::json::parse(in, nullptr, false);
  std::vector<int> indices;
  if (!build.is_object() || !build.contains("scenes") || !build["scenes"].is_array()) return indices;
  for (int i = 2; i < static_cast<int>(build["scenes"].size()); ++i) indices.push_back(i);
  return indices;
}

std::string levelTestName(int buildIndex) {
  const int level = buildIndex - 1;
  return std::string("Level") + (level < 10 ? "0" : "") + std::to_string(level);
}

LevelSession::LevelSession(int buildIndex, nlohmann::json record) {
  if (std::string problem = engine::installProjectLayerSettings(assetRoot()); !problem.empty()) {
    ADD_FAILURE() << problem;
    return;
  }
  record["LastSceneIndex"] = buildIndex;
  data_.write("Persist Tolvera", record.dump());

  std::string error;
  source_ = engine::JsonSceneSource::create(assetRoot(), error);
  if (!source_) {
    ADD_FAILURE() << "the build list does not load:\n" << error;
    return;
  }
  runner_ = std::make_unique<engine::HeadlessRunner>(source_);
  if (!source_->loadResources(runner_->world().resources(), error)) {
    ADD_FAILURE() << "the resources do not load:\n" << error;
    return;
  }
  runner_->world().input().setSource(&script_);
  if (!runner_->boot() || !runner_->step()) ADD_FAILURE() << "build index " << buildIndex << ": " << runner_->error();
}

LevelSession::~LevelSession() = default;

bool LevelSession::step() {
  if (!runner_ || !runner_->step()) {
    ADD_FAILURE() << (runner_ ? runner_->error() : std::string("no runner"));
    return false;
  }
  return true;
}

PlayerController* LevelSession::player() { return runner_ ? world().findFirstActive<PlayerController>() : nullptr; }

}  // namespace sd_test
