#pragma once
// The player's key-value settings (ints and bools), kept in "settings.json" in the data folder as
// one JSON object of key -> integer, sorted by key, and saved atomically after each change.
// A bool is the integer 1 for true and 0 for false; reading, only 1 counts as true (any other
// integer is false, not a broken file). The game writes one numbered key per level started
// ("<level>_LevelStart"): keys that are a plain number, "_" and a name are kept as that number
// under the name, eight bytes each, so a long run's store grows by little more than that per
// level. A key is found in logarithmic time; loading and saving sort the keys (n log n).
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/services/level_limit.h"

namespace engine {

class SettingsStore {
 public:
  static constexpr const char* kFileName = "settings.json";
  // One level-start key per level up to the level limit, and room for the named settings.
  static constexpr std::size_t kMaxKeys = static_cast<std::size_t>(kLevelLimit) + 1024;
  // The longest entry the game writes: "<7 digits>_LevelStart" or a named key of up to 32 bytes,
  // quotes, colon, an int of 11 characters and a comma.
  static constexpr std::size_t kEntryBytes = 2 + 32 + 1 + 11 + 1;
  static constexpr std::size_t kFileLimit = kMaxKeys * kEntryBytes;  // bytes; a larger file is unreadable

  struct Limits {
    std::size_t maxKeys;
    std::size_t fileBytes;
  };

  // Reads `file` now. A missing file is an empty store. An unreadable one is moved aside and
  // reported (see unreadable_file.h); its readable keys are kept. A save that would pass a limit
  // fails with an error and leaves the file as it was.
  explicit SettingsStore(std::filesystem::path file);
  SettingsStore(std::filesystem::path file, Limits limits);  // other limits (tests)
  SettingsStore(const SettingsStore&) = delete;  // the index points into this store's own entries
  SettingsStore& operator=(const SettingsStore&) = delete;

  bool hasKey(std::string_view key) const;
  int getInt(std::string_view key, int defaultValue) const;
  // `defaultValue` when the key is absent; otherwise true only for a stored 1.
  bool getBool(std::string_view key, bool defaultValue) const;

  // Store the value and save. Return false (after logging the error) when the save failed; the
  // value stays in memory and is written by the next save.
  bool setInt(std::string_view key, int value);
  bool setBool(std::string_view key, bool value);

  // Writes the store now; false (logged) on failure.
  bool save();
  // The whole store as the file holds it (one compact JSON object, keys sorted).
  std::string text() const;

  const std::filesystem::path& path() const { return path_; }

 private:
  void load();

  // The keys "<number>_<name>" of one name, by number (a number written without leading zeros).
  struct Numbered {
    std::string name;
    std::vector<std::pair<std::uint32_t, int>> values;
  };
  // Where a key is kept: its number and name when it has that form.
  struct NumberedKey {
    std::uint32_t number;
    std::string_view name;
  };
  static std::optional<NumberedKey> numberedKey(std::string_view key);
  const int* find(std::string_view key) const;
  int* find(std::string_view key) { return const_cast<int*>(static_cast<const SettingsStore*>(this)->find(key)); }
  // Adds a key that is not there yet (one that is keeps its value); while `loading`, numbered
  // keys are put in order by sortLoaded() after the last.
  void insert(std::string_view key, int value, bool loading = false);
  void sortLoaded();
  std::size_t keyCount() const;

  std::filesystem::path path_;
  Limits limits_;
  std::map<std::string, int, std::less<>> named_;  // the other keys
  std::vector<Numbered> numbered_;                  // a few names
  bool unsaved_ = false;             // a change the file does not hold yet
  bool unreadableInPlace_ = false;   // an unreadable file that could not be moved aside
  std::string unreadableProblem_;    // why it was unreadable, to retry moving it at the next save
};

}  // namespace engine
