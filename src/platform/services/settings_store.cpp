/*
 * Keeps the settings in memory in two forms and rewrites one JSON file from them. numberedKey
 * alone decides the form, for find and insert alike, so a key is looked for where it was put.
 * Loading appends the numbered keys as they come and sortLoaded orders them once; after that
 * insert keeps each group sorted, which the binary search in find relies on. Each change goes
 * through setInt to save, which writes the whole text(), and unsaved_ and unreadableInPlace_ carry
 * a failed step over to the next save.
 */
#include "platform/services/settings_store.h"

#include <algorithm>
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

// "12_LevelStart" gives 12 and "LevelStart"; "12", "_x" and "012_x" are not of this form and go to
// named_. The returned name points into `key` and must not outlive it.
std::optional<SettingsStore::NumberedKey> SettingsStore::numberedKey(std::string_view key) {
  const std::size_t digits = key.find_first_not_of("0123456789");
  // At most nine digits (fits the number), none leading unless it is "0": the key reads back as given.
  if (digits == 0 || digits == std::string_view::npos || digits > 9 || key[digits] != '_') return std::nullopt;
  if (key[0] == '0' && digits > 1) return std::nullopt;
  std::uint32_t number = 0;
  for (std::size_t i = 0; i < digits; ++i) number = number * 10 + static_cast<std::uint32_t>(key[i] - '0');
  return NumberedKey{number, key.substr(digits + 1)};
}

// The pointer goes into the map or a group's vector, and an insert into that vector can invalidate
// it. A numbered key is not searched for in named_, since insert does not put one there.
const int* SettingsStore::find(std::string_view key) const {
  if (const std::optional<NumberedKey> k = numberedKey(key)) {
    for (const Numbered& group : numbered_) {
      if (group.name != k->name) continue;
      const auto it = std::lower_bound(group.values.begin(), group.values.end(), k->number,
                                       [](const std::pair<std::uint32_t, int>& e, std::uint32_t n) { return e.first < n; });
      // lower_bound stops at the first number not below the one asked for: among 1, 2 and 5 a
      // search for 3 lands on 5, so the number itself has to be compared.
      return it != group.values.end() && it->first == k->number ? &it->second : nullptr;
    }
    return nullptr;
  }
  const auto it = named_.find(key);
  return it == named_.end() ? nullptr : &it->second;
}

void SettingsStore::insert(std::string_view key, int value, bool loading) {
  const std::optional<NumberedKey> k = numberedKey(key);
  if (!k) {
    named_.emplace(std::string(key), value);
    return;
  }
  auto group = std::find_if(numbered_.begin(), numbered_.end(), [&](const Numbered& g) { return g.name == k->name; });
  // The insert may move the groups, so the iterator is taken anew from its result.
  if (group == numbered_.end()) group = numbered_.insert(numbered_.end(), Numbered{std::string(k->name), {}});
  auto& values = group->values;
  // The file is sorted by key text, where "10_LevelStart" comes before "2_LevelStart", so numbers
  // arrive out of order; placing each at once would shift the vector again and again.
  if (loading) {  // put in order once the whole file is read (sortLoaded)
    values.emplace_back(k->number, value);
    return;
  }
  // Levels come in order: most keys go at the end.
  auto at = values.empty() || values.back().first < k->number
                ? values.end()
                : std::lower_bound(values.begin(), values.end(), k->number,
                                   [](const std::pair<std::uint32_t, int>& e, std::uint32_t n) { return e.first < n; });
  if (at != values.end() && at->first == k->number) return;
  values.insert(at, {k->number, value});
}

void SettingsStore::sortLoaded() {
  for (Numbered& group : numbered_) {
    auto byNumber = [](const std::pair<std::uint32_t, int>& x, const std::pair<std::uint32_t, int>& y) { return x.first < y.first; };
    // Has to be stable: unique keeps the first of equal neighbours, which must be the one that
    // came first in the file.
    std::stable_sort(group.values.begin(), group.values.end(), byNumber);
    // The file's reader gives each key once already; should one come twice, the first stays.
    auto same = [](const std::pair<std::uint32_t, int>& x, const std::pair<std::uint32_t, int>& y) { return x.first == y.first; };
    group.values.erase(std::unique(group.values.begin(), group.values.end(), same), group.values.end());
  }
}

std::size_t SettingsStore::keyCount() const {
  std::size_t n = named_.size();
  for (const Numbered& group : numbered_) n += group.values.size();
  return n;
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
        // A value can be read and still come with a complaint. It is stored, but the complaint
        // makes the file count as unreadable below.
        if (!why.empty()) problem += (problem.empty() ? "" : "; ") + ("key \"" + key + "\": " + why);
        insert(key, number, true);
        continue;
      }
      problem += (problem.empty() ? "" : "; ") + ("key \"" + key + "\": " + why);
    }
    // Needed even when some entries were bad, because the readable ones are searched from now on.
    sortLoaded();
    if (problem.empty()) return;
  }
  const bool keptSome = keyCount() > 0;
  const char* outcome = keptSome ? "went on with the readable keys" : "went on with no stored settings";
  // If the file cannot be moved, its problem is remembered so that save tries again before it
  // writes over it.
  if (!setAsideUnreadableFile(path_, problem, outcome)) {
    unreadableInPlace_ = true;
    unreadableProblem_ = problem;
  }
}

bool SettingsStore::hasKey(std::string_view key) const { return find(key) != nullptr; }

int SettingsStore::getInt(std::string_view key, int defaultValue) const {
  const int* value = find(key);
  return value ? *value : defaultValue;
}

bool SettingsStore::getBool(std::string_view key, bool defaultValue) const {
  const int* value = find(key);
  return value ? *value == 1 : defaultValue;
}

bool SettingsStore::setInt(std::string_view key, int value) {
  int* stored = find(key);
  // An unchanged value skips the write only when the file is up to date; after a failed save,
  // setting the same value again retries it.
  if (stored && *stored == value && !unsaved_) return true;
  if (stored)
    *stored = value;
  else
    insert(key, value);
  // Set before the save and cleared only after a successful write, so every failing path in save
  // leaves the change marked as pending.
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
  const std::size_t keys = keyCount();
  // load reads with the same byte limit, so a store past it would be written now and refused as
  // too large at the next start.
  if (keys > limits_.maxKeys || bytes.size() > limits_.fileBytes) {
    log::error("settings not saved: \"" + path_.string() + "\" would hold " + std::to_string(keys) + " keys in " +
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
  // Every key written out, in the order of the whole key text.
  std::vector<std::pair<std::string, int>> all(named_.begin(), named_.end());
  // named_ is already copied in; this makes room for the numbered keys so the vector does not grow
  // step by step.
  all.reserve(keyCount());
  for (const Numbered& group : numbered_)
    for (const auto& [number, value] : group.values) all.emplace_back(std::to_string(number) + "_" + group.name, value);
  // Sorted by the full key text, which mixes both kinds and is not the numeric order of the
  // groups: "10_LevelStart" goes before "2_LevelStart".
  std::sort(all.begin(), all.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::string out = "{";
  for (const auto& [key, value] : all) {
    if (out.size() > 1) out += ',';
    // Escapes the key and replaces broken UTF-8, where the default handler would throw in the
    // middle of a save.
    out += nlohmann::json(key).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    out += ':';
    out += std::to_string(value);
  }
  return out + "}";
}

}  // namespace engine
