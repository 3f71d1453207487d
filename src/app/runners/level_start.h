#pragma once
// `--level N`: the progress record is moved to level N before the boot scene reads it, so a
// designer plays that level without the ones before it. The level number and the build index it
// has in the game's own count (after the last scene the levels go on from the loop start) are
// set; money and upgrades stay as the save has them. Without --data-dir the run gets a fresh
// save in a new temporary folder, so the player's own progress is never touched.
#include <filesystem>
#include <optional>
#include <string>

namespace app {

class LevelStart {
 public:
  // The build index the game plays level `level` (1 and up) at, for a build of `sceneCount`
  // scenes (boot, additive, levels) looping back to `loopStart` after the last.
  static int buildIndexOf(int level, int sceneCount, int loopStart);
  // Sets CurrentLevel and LastSceneIndex of the loaded progress record and saves it; "" or what
  // went wrong.
  static std::string apply(int level, int sceneCount);
  // A new empty folder for a fresh save; nullopt (with `error`) when none can be made.
  static std::optional<std::filesystem::path> freshFolder(std::string& error);
};

}  // namespace app
