#pragma once
// Where the levels sit in the build list: 0 is the boot scene, 1 "Additive Scene", the levels
// follow from build index 2 to the end of the list.
#include <string_view>

namespace engine {
class World;
}

class LevelBuild {
 public:
  static constexpr int FirstLevelIndex = 2;
  static constexpr std::string_view AdditiveSceneName = "Additive Scene";

  // Whether `buildIndex` names a level scene of the world's build.
  static bool isLevelIndex(const engine::World& world, int buildIndex);
  // `buildIndex` when it names a level; otherwise the first level, with a warning that says what
  // was asked for (`what`: the stored value that gave the index).
  static int levelOrFirst(const engine::World& world, int buildIndex, std::string_view what);
};
