#include "app/report/run_report.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include <nlohmann/json.hpp>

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
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.2f MB", static_cast<double>(bytes) / (1024.0 * 1024.0));
  return buffer;
}

// Each line of an entry's own dump(2) indented by four spaces: the entry as dump(2) of the whole
// report writes it inside "levels".
std::string nested(const std::string& entry) {
  std::string out = "    ";
  for (char c : entry) {
    out += c;
    if (c == '\n') out += "    ";
  }
  return out;
}

}  // namespace

RunReport::~RunReport() {
  if (target_) (void)engine::removeFile(entries_);
}

void RunReport::streamTo(const std::filesystem::path& target) {
  target_ = target;
  entries_ = engine::temporaryPathFor(target.string() + ".levels");
  streamed_ = engine::removeFile(entries_);  // one an earlier process with this pid may have left
}

nlohmann::ordered_json RunReport::entryJson(const LevelRecord& r) {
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
  return entry;
}

void RunReport::add(const LevelRecord& record) {
  ++count_;
  if (!target_ || !streamed_) return;
  // The pieces of one JSON text, not lines: each continues where the last one stopped.
  streamed_ = engine::appendToFile(entries_, (count_ == 1 ? "\n" : ",\n") + nested(entryJson(record).dump(2)),
                                   /*closeTornLine=*/false);
}

engine::FileResult RunReport::write() {
  if (!target_) return engine::FileResult::failure(EINVAL, "no report file was named");
  if (!streamed_)
    return engine::FileResult::failure(streamed_.errorNumber, "could not save the report \"" + target_->string() +
                                                                   "\": " + streamed_.message);
  std::string text = "{\n  \"levels\": [";
  if (count_ == 0) {
    text += "]";
  } else {
    engine::FileContents entries = engine::readFile(entries_);
    if (!entries.result) return entries.result;
    text += entries.bytes + "\n  ]";
  }
  text += ",\n  \"hash\": " + nlohmann::ordered_json(hash_).dump() + "\n}\n";
  engine::FileResult saved = engine::writeFileAtomically(*target_, text);
  if (saved) (void)engine::removeFile(entries_);
  return saved;
}

std::string RunReport::progressLine(const LevelRecord& r) {
  return "level " + std::to_string(r.level) + " (scene " + std::to_string(r.scene) + "): " + r.result + " in " +
         std::to_string(r.frames) + " frames, money " + text(r.money) + ", stack " + text(r.stack) + ", brush " +
         std::to_string(r.brush) + ", pickups " + std::to_string(r.pickups) + "; at start " +
         std::to_string(r.startObjects) + " objects, " + std::to_string(r.startTweens) + " tweens, heap " + megabytes(r.startHeapBytes);
}

}  // namespace app
