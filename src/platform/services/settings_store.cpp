#include "platform/services/settings_store.h"

#include <nlohmann/json.hpp>
#include <utility>
#include <vector>

#include "platform/services/atomic_file.h"
#include "platform/services/flat_json_object.h"
#include "platform/services/log.h"
#include "platform/services/unreadable_file.h"

namespace engine {

namespace {

struct KeyRange {
  std::string pattern;
  int min;
  int max;
};

std::vector<KeyRange>& keyRanges() {
  static std::vector<KeyRange> ranges;
  return ranges;
}

const KeyRange* rangeOf(std::string_view key) {
  for (const KeyRange& range : keyRanges()) {
    const std::string_view pattern = range.pattern;
    if (pattern == key) return &range;
    if (pattern.size() > 1 && pattern[0] == '*' && key.size() >= pattern.size() - 1 &&
        key.substr(key.size() - (pattern.size() - 1)) == pattern.substr(1))
      return &range;
  }
  return nullptr;
}

}  // namespace

void SettingsStore::declareRange(std::string pattern, int min, int max) {
  for (KeyRange& range : keyRanges())
    if (range.pattern == pattern) {
      range.min = min;
      range.max = max;
      return;
    }
  keyRanges().push_back(KeyRange{std::move(pattern), min, max});
}

SettingsStore::SettingsStore(std::filesystem::path file) : path_(std::move(file)) { load(); }

void SettingsStore::load() {
  const FileContents contents = readFile(path_, kFileLimit, Links::Refuse);
  if (contents.missing()) return;
  std::string problem;
  FlatJsonObject object;
  if (!contents.result) {
    problem = contents.result.message;
  } else if (FlatJsonObject::parse(contents.bytes, object, problem)) {
    for (const auto& [key, value] : object.entries()) {
      int number = 0;
      std::string why;
      if (value.readInt(number, why)) {
        const KeyRange* range = rangeOf(key);
        if (range && (number < range->min || number > range->max)) {
          const int nearest = number < range->min ? range->min : range->max;
          problem += (problem.empty() ? "" : "; ") + ("key \"" + key + "\": " + std::to_string(number) +
                                                     " is outside the valid range " + std::to_string(range->min) +
                                                     ".." + std::to_string(range->max) + ", used " + std::to_string(nearest));
          number = nearest;
        }
        values_[key] = number;
        continue;
      }
      problem += (problem.empty() ? "" : "; ") + ("key \"" + key + "\": " + why);
    }
    if (problem.empty()) return;
  }
  const bool keptSome = !values_.empty();
  const char* outcome = keptSome ? "went on with the readable keys" : "went on with no stored settings";
  if (!setAsideUnreadableFile(path_, problem, outcome)) {
    unreadableInPlace_ = true;
    unreadableProblem_ = problem;
  }
}

bool SettingsStore::hasKey(std::string_view key) const { return values_.find(key) != values_.end(); }

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
  const auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second;
}

bool SettingsStore::getBool(std::string_view key, bool defaultValue) const {
  const auto it = values_.find(key);
  return it == values_.end() ? defaultValue : it->second == 1;
}

bool SettingsStore::setInt(std::string_view key, int value) {
  const auto it = values_.find(key);
  if (it != values_.end() && it->second == value && !unsaved_) return true;
  if (it == values_.end()) {
    values_.emplace(std::string(key), value);
  } else {
    it->second = value;
  }
  unsaved_ = true;
  return save();
}

bool SettingsStore::setBool(std::string_view key, bool value) { return setInt(key, value ? 1 : 0); }

bool SettingsStore::save() {
  if (unreadableInPlace_) {
    if (!setAsideUnreadableFile(path_, unreadableProblem_, "went on with the save")) {
      log::error("settings not saved: \"" + path_.string() + "\" holds an unreadable file that is kept as it is");
      return false;
    }
    unreadableInPlace_ = false;
  }
  if (const FileResult written = writeFileAtomically(path_, text()); !written) {
    log::error(written.message);
    return false;
  }
  unsaved_ = false;
  return true;
}

std::string SettingsStore::text() const {
  nlohmann::json object = nlohmann::json::object();
  for (const auto& [key, value] : values_) object[key] = value;
  return object.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

}  // namespace engine
