#pragma once
// One shipped level played headless: the project's build (BuildSession) started with a progress
// record that names the level (LastSceneIndex), booted through the boot scene into that level.
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "support/build_session.h"

class PlayerController;

namespace sd_test {

// The build indices of the level scenes listed in assets/build.json (2 and up); empty when the
// list cannot be read. Read without the loader, so test lists can be made before main().
std::vector<int> shippedLevelIndices();
// "Level01" for build index 2, and so on (test names).
std::string levelTestName(int buildIndex);

class LevelSession : public BuildSession {
 public:
  // `record` holds progress fields to start with (LastSceneIndex is set from `buildIndex`). Boots
  // and steps one frame, so the level is loaded; fails the test when it cannot.
  explicit LevelSession(int buildIndex, nlohmann::json record = nlohmann::json::object());

  // The player of the loaded level, or null.
  PlayerController* player();
};

}  // namespace sd_test
