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
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json_fwd.hpp>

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

// The file is written as the run goes: each level's entry is appended to "<report>.levels.tmp-<pid>"
// beside the target when the level closes, and write() puts the whole report in place atomically
// and removes that file, so a run of any length holds no more than one entry in memory and no
// half-written report is ever left where the target is. A report never written removes its
// temporary file when it goes.
class RunReport {
 public:
  RunReport() = default;
  RunReport(const RunReport&) = delete;
  RunReport& operator=(const RunReport&) = delete;
  ~RunReport();

  // Entries added from now on go to the file for `target`; without it they are only counted.
  void streamTo(const std::filesystem::path& target);
  void add(const LevelRecord& record);
  std::size_t size() const { return count_; }
  void setHash(std::string hash) { hash_ = std::move(hash); }
  const std::string& hash() const { return hash_; }

  // Replaces the target given to streamTo() with the JSON text and a final newline, atomically.
  engine::FileResult write();
  // One level's entry as the report holds it.
  static nlohmann::ordered_json entryJson(const LevelRecord& record);
  // One line for stderr: "level 3 (scene 4): win in 2712 frames, money 85, stack 12, brush 2,
  // pickups 14; at start 1270 objects, 0 tweens, heap 9.41 MB".
  static std::string progressLine(const LevelRecord& record);

 private:
  std::optional<std::filesystem::path> target_;
  std::filesystem::path entries_;  // the entries so far, as the report's text
  engine::FileResult streamed_ = engine::FileResult::success();  // the first failed append
  std::size_t count_ = 0;
  std::string hash_;
};

}  // namespace app
