/*
 * Turns a build index into a running level: the index is written into the progress record before
 * BuildSession gets it, and the test names derive from the same index.
 */
#include "levels/level_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <utility>

#include "player/player_controller.h"
#include "support/player_rig.h"

namespace sd_test {

std::vector<int> shippedLevelIndices() {
  std::ifstream in(std::filesystem::path(assetRoot()) / "build.json");
  // With exceptions off, a missing or malformed file gives a discarded value, which the
  // is_object() check below turns into an empty list.
  const nlohmann::json build = nlohmann::json::parse(in, nullptr, false);
  std::vector<int> indices;
  if (!build.is_object() || !build.contains("scenes") || !build["scenes"].is_array()) return indices;
  // Indices 0 and 1 are not levels, so a list of 22 scenes yields 2 to 21.
  for (int i = 2; i < static_cast<int>(build["scenes"].size()); ++i) indices.push_back(i);
  return indices;
}

std::string levelTestName(int buildIndex) {
  const int level = buildIndex - 1;
  return std::string("Level") + (level < 10 ? "0" : "") + std::to_string(level);
}

namespace {
nlohmann::json naming(nlohmann::json record, int buildIndex) {
  record["LastSceneIndex"] = buildIndex;
  return record;
}
}  // namespace

LevelSession::LevelSession(int buildIndex, nlohmann::json record)
    : BuildSession(Options{{}, naming(std::move(record), buildIndex), {}}) {
  if (booted() && !runner().step()) ADD_FAILURE() << "build index " << buildIndex << ": " << runner().error();
}

PlayerController* LevelSession::player() { return booted() ? world().findFirstActive<PlayerController>() : nullptr; }

}  // namespace sd_test
