#pragma once
// The results of an autoplay or replay run, one entry per level played, and the state hash at the
// end: written as {"levels": [{"level", "scene", "result", "frames", "money", "stack", "brush",
// "pickups", ...}, ...], "hash": "..."} (the command line's --report contract). The keys after
// "pickups" are for the balance report: "moneyBefore", "paintStacks" (the stack at each paint area
// entry), "multiplier" (finish multiplier reached, 0 when the finish was not reached), "upgrades"
// ({"power", "speed", "income"} levels at the end), "bought" (upgrades bought in the level) and
// "model" (the largest brush model reached, 0 the first).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/services/file_result.h"

namespace app {

struct LevelRecord {
  int level = 0;             // CurrentLevel while it was played
  int scene = 0;             // build index of its scene
  std::string result;        // "win", "lose", or "timeout" when it did not end within the bound
  std::uint64_t frames = 0;  // frames from the scene's load to the frame its result came
  float money = 0;           // PersistData.Money when its end-screen button was pressed
  float stack = 0;           // StackCount in the last frame of play (before Die() zeroes it)
  int brush = 0;             // TargetIndex at the end
  int pickups = 0;           // colour pickups taken (OnCollectable)
  float moneyBefore = 0;     // PersistData.Money when the scene loaded, before the shop
  std::vector<float> paintStacks;  // StackCount as each paint area was entered
  float multiplier = 0;      // the finish multiplier reached (x1.0 on the first tile); 0: no finish
  int powerLevel = 0, speedLevel = 0, incomeLevel = 0;  // upgrade levels when it closed
  int bought = 0;            // upgrades bought while it was open
  int model = 0;             // the largest brush model asked for (0: the first; CheckBrushEvolution)
  // What was alive in the first frame of the level, for soak runs: the same scene must start with
  // the same figures on every visit, and the heap must not creep. Not part of the report file.
  std::size_t startObjects = 0;
  std::size_t startTweens = 0;
  std::size_t startHeapBytes = 0;
};

class RunReport {
 public:
  void add(LevelRecord record) { levels_.push_back(std::move(record)); }
  const std::vector<LevelRecord>& levels() const { return levels_; }
  void setHash(std::string hash) { hash_ = std::move(hash); }
  const std::string& hash() const { return hash_; }

  nlohmann::ordered_json toJson() const;
  // The JSON text with a final newline, replacing `path` atomically.
  engine::FileResult write(const std::filesystem::path& path) const;
  // One line for stderr: "level 3 (scene 4): win in 2712 frames, money 85, stack 12, brush 2,
  // pickups 14; at start 1270 objects, 0 tweens, heap 9.41 MB".
  static std::string progressLine(const LevelRecord& record);

 private:
  std::vector<LevelRecord> levels_;
  std::string hash_;
};

}  // namespace app
