/*
 * Checks a scene index against the build list and replaces an unusable one with the first level.
 */
#include "flow/level_build.h"

#include <string>

#include "platform/core/world.h"
#include "platform/services/log.h"

bool LevelBuild::isLevelIndex(const engine::World& world, int buildIndex) {
  return buildIndex >= FirstLevelIndex && buildIndex < world.sceneCountInBuild();
}

int LevelBuild::levelOrFirst(const engine::World& world, int buildIndex, std::string_view what) {
  if (isLevelIndex(world, buildIndex)) return buildIndex;
  // With 5 scenes in the build the levels are 2..4, so a stored 7 is logged and replaced by 2.
  engine::log::warn(std::string(what) + " " + std::to_string(buildIndex) + " is not a level of this build (levels are " +
                    std::to_string(FirstLevelIndex) + ".." + std::to_string(world.sceneCountInBuild() - 1) +
                    "); going on with level scene " + std::to_string(FirstLevelIndex));
  return FirstLevelIndex;
}
