/*
 * Turns a level number into a scene's build index, writes both into the loaded progress record and
 * makes empty folders for fresh saves. apply() takes the loop start from the record itself and
 * changes the shared record before saving it, so after a failed save the new values are still in
 * memory.
 */
#include "app/runners/level_start.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "game/record/persist_data.h"
#include "flow/level_build.h"

namespace app {

int LevelStart::buildIndexOf(int level, int sceneCount, int loopStart) {
  const int first = LevelBuild::FirstLevelIndex;
  const int last = sceneCount - 1;
  if (last < first) return first;
  const int levels = last - first + 1;
  if (level <= levels) return first + std::max(0, level - 1);
  // An out-of-range start falls back to the first level, which keeps the loop length at 1 or more
  // for the modulo below.
  if (loopStart < first || loopStart > last) loopStart = first;
  const int loop = last - loopStart + 1;
  // With first 2, last 11 and loop start 5 there are 10 levels and a loop of 7: level 11 gives 5,
  // level 17 gives 11, level 18 gives 5 again.
  return loopStart + (level - levels - 1) % loop;
}

std::string LevelStart::apply(int level, int sceneCount) {
  PersistData& data = PersistData::Instance();
  data.CurrentLevel = level;
  data.LastSceneIndex = buildIndexOf(level, sceneCount, data.LevelLoopStartIndex);
  if (!data.Save()) return "cannot save the progress record at level " + std::to_string(level);
  return "";
}

std::optional<std::filesystem::path> LevelStart::freshFolder(std::string& error) {
  std::error_code ec;
  std::filesystem::path pattern = std::filesystem::temp_directory_path(ec) / "swatch-dash-level-XXXXXX";
  if (ec) pattern = "/tmp/swatch-dash-level-XXXXXX";
  std::string text = pattern.string();
  // mkdtemp writes the chosen name over the X's, so it gets a copy and the message can still show
  // the pattern.
  if (!mkdtemp(text.data())) {
    error = "cannot make a fresh data folder \"" + pattern.string() + "\"";
    return std::nullopt;
  }
  return std::filesystem::path(text);
}

}  // namespace app
