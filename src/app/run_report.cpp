/*
 * Keeps the finished level records in memory and turns them, with the hash, into one JSON document
 * when the report is written. toJson() builds the document and write() saves its text in one
 * atomic replacement. progressLine() works from a single record and needs no report object.
 */
#include "app/run_report.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>

#include "platform/services/atomic_file.h"
#include "platform/text/float_text.h"

namespace app {
namespace {

// A float as the double its shortest decimal text names: 0.1f is written 0.1, not 0.100000001.
double shortest(float value) {
  return std::strtod(engine::shortestText(value).c_str(), nullptr);
}

std::string text(float value) {
  return engine::shortestText(value);
}

// Bytes as megabytes with two decimals: "9.41 MB".
std::string megabytes(std::size_t bytes) {
  // Room enough for any 64-bit size: the largest prints as 17592186044416.00 MB, 20 characters.
  // 1572864 bytes print as "1.50 MB".
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return buffer;
}

}  // namespace

nlohmann::ordered_json RunReport::toJson() const {
  // Made an array explicitly, so a run without levels is written as [] and not null; paintStacks
  // below is treated the same way.
  nlohmann::ordered_json levels = nlohmann::ordered_json::array();
  for (const LevelRecord& r : levels_) {
    // ordered_json keeps insertion order, so the order of these assignments is the order of the
    // keys in the file.
    nlohmann::ordered_json entry;
    entry["level"] = r.level;
    entry["scene"] = r.scene;
    entry["result"] = r.result;
    entry["frames"] = r.frames;
    entry["money"] = shortest(r.money);
    entry["stack"] = shortest(r.stack);
    entry["brush"] = r.brush;
    entry["pickups"] = r.pickups;
    entry["moneyBefore"] = shortest(r.moneyBefore);
    nlohmann::ordered_json stacks = nlohmann::ordered_json::array();
    for (float s : r.paintStacks) stacks.push_back(shortest(s));
    entry["paintStacks"] = std::move(stacks);
    entry["multiplier"] = shortest(r.multiplier);
    entry["upgrades"] = {{"power", r.powerLevel}, {"speed", r.speedLevel}, {"income", r.incomeLevel}};
    entry["bought"] = r.bought;
    entry["model"] = r.model;
    levels.push_back(std::move(entry));
  }
  nlohmann::ordered_json out;
  out["levels"] = std::move(levels);
  out["hash"] = hash_;
  return out;
}

// A failed save is not reported here; the caller has to look at the returned result.
engine::FileResult RunReport::write(const std::filesystem::path& path) const {
  return engine::writeFileAtomically(path, toJson().dump(2) + "\n");
}

std::string RunReport::progressLine(const LevelRecord& r) {
  return "level " + std::to_string(r.level) + " (scene " + std::to_string(r.scene) + "): " + r.result + " in " +
         std::to_string(r.frames) + " frames, money " + text(r.money) + ", stack " + text(r.stack) + ", brush " +
         std::to_string(r.brush) + ", pickups " + std::to_string(r.pickups) + "; at start " +
         std::to_string(r.startObjects) + " objects, " + std::to_string(r.startTweens) + " tweens, heap " + megabytes(r.startHeapBytes);
}

}  // namespace app
