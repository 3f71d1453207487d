#include "platform/services/settings_store.h"

#include <nlohmann/json.hpp>
#include <utility>

#include "platform/services/atomic_file.h"
#include "platform/services/flat_json_object.h"
#include "platform/services/log.h"
#include "platform/services/unreadable_file.h"

namespace engine {

SettingsStore::SettingsStore(std::filesystem::path file) : SettingsStore(std::move(file), Limits{kMaxKeys, kFileLimit}) {}

SettingsStore::SettingsStore(std::filesystem::path file, Limits limits) : path_(std::move(file)), limits_(limits) {
  load();
}

void SettingsStore::insert(std::string key, int value) {
  // Keys come sorted from the file and one at a time from the game: the hint keeps loading linear.
  const auto it = values_.emplace_hint(values_.end(), std::move(key), value);
  index_.emplace(std::string_view(it->first), it);
}

void SettingsStore::load() {
  const FileContents contents = readFile(path_, limits_.fileBytes, Links::Refuse);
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
        if (!why.empty()) problem += (problem.empty() ? "" : "; ") + ("key \"" + key + "\": " + why);
        insert(key, number);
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

bool SettingsStore::hasKey(std::string_view key) const { return index_.find(key) != index_.end(); }

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
  const auto it = index_.find(key);
  return it == index_.end() ? defaultValue : it->second->second;
}

bool SettingsStore::getBool(std::string_view key, bool defaultValue) const {
  const auto it = index_.find(key);
  return it == index_.end() ? defaultValue : it->second->second == 1;
}

bool SettingsStore::setInt(std::string_view key, int value) {
  const auto it = index_.find(key);
  if (it != index_.end() && it->second->second == value && !unsaved_) return true;
  if (it == index_.end()) {
    const auto added = values_.emplace(std::string(key), value).first;
    index_.emplace(std::string_view(added->first), added);
  } else {
    it->second->second = value;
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
  const std::string bytes = text();
  if (values_.size() > limits_.maxKeys || bytes.size() > limits_.fileBytes) {
    log::error("settings not saved: \"" + path_.string() + "\" would hold " + std::to_string(values_.size()) + " keys in " +
               std::to_string(bytes.size()) + " bytes, past the " + std::to_string(limits_.maxKeys) + " keys or " +
               std::to_string(limits_.fileBytes) + " bytes it may have; the file stays as it was");
    return false;
  }
  if (const FileResult written = writeFileAtomically(path_, bytes); !written) {
    log::error(written.message);
    return false;
  }
  unsaved_ = false;
  return true;
}

std::string SettingsStore::text() const {
  std::string out = "{";
  for (const auto& [key, value] : values_) {
    if (out.size() > 1) out += ',';
    out += nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += ':';
    out += std::to_string(value);
  }
  return out + "}";
}

}  // namespace engine
