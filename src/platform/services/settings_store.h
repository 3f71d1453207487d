#pragma once
// The player's key-value settings (ints and bools), kept in "settings.json" in the data folder as
// one JSON object of key -> integer, sorted by key, and saved atomically after each change.
// A bool is the integer 1 for true and 0 for false; reading, only 1 counts as true.
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace engine {

class SettingsStore {
 public:
  static constexpr const char* kFileName = "settings.json";
  static constexpr std::size_t kFileLimit = 4u << 20;  // bytes; a larger file is unreadable

  // The valid range of the keys that `pattern` names: a key, or "*suffix" for every key that ends
  // in suffix. A stored value outside it is read as the nearest valid value, with a warning, and
  // the file is kept aside as for a value of the wrong type. Process-wide; keys with no declared
  // range take any integer.
  static void declareRange(std::string pattern, int min, int max);

  // Reads `file` now. A missing file is an empty store. An unreadable one is moved aside and
  // reported (see unreadable_file.h); its readable keys are kept.
  explicit SettingsStore(std::filesystem::path file);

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

  std::filesystem::path path_;
  std::map<std::string, int, std::less<>> values_;
  bool unsaved_ = false;             // a change the file does not hold yet
  bool unreadableInPlace_ = false;   // an unreadable file that could not be moved aside
  std::string unreadableProblem_;    // why it was unreadable, to retry moving it at the next save
};

}  // namespace engine
