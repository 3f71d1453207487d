/*
 * Gives one test its own directory on disk and makes the game's services start from it. The
 * constructor leaves the created path in path_, and the file helpers join names to it, so a test
 * can plant a file before the code under test reads it or look at what that code wrote. The
 * destructor puts the global state back first and deletes the directory last.
 */
#include "support/temp_data_folder.h"

#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <stdexcept>

#include "game/game_fresh_start.h"
#include "platform/fresh_start.h"
#include "platform/services/data_folder.h"
#include "platform/services/file_system_calls.h"

namespace sd_test {

TempDataFolder::TempDataFolder() {
  std::string pattern = (std::filesystem::temp_directory_path() / "swatch-dash-test-XXXXXX").string();
  // mkdtemp overwrites the six X's in place, so after the call the string holds the real name;
  // that is why it gets the writable buffer of a local string.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  path_ = pattern;
  engine::resetFileSystemCalls();
  if (!engine::startFresh(gameFreshStart(path_))) throw std::runtime_error("the fresh start refused " + pattern);
}

// The next test finds the state of a new process, whether or not it makes a folder of its own.
TempDataFolder::~TempDataFolder() {
  engine::resetFileSystemCalls();
  engine::startFresh(gameFreshStart());
  engine::DataFolder::reset();
  // With an error code the removal reports failure without throwing, as a destructor must; a
  // folder that cannot be removed is left behind.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

bool TempDataFolder::exists(std::string_view name) const {
  // A query that fails counts as "not there" instead of throwing into the test.
  std::error_code ec;
  return std::filesystem::exists(file(name), ec);
}

std::string TempDataFolder::read(std::string_view name) const {
  std::ifstream in(file(name), std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void TempDataFolder::write(std::string_view name, std::string_view bytes) const {
  std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

std::vector<std::string> TempDataFolder::entries() const {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(path_)) {
    if (entry.path().filename() == engine::DataFolder::kLockFileName) continue;
    names.push_back(entry.path().filename().string());
  }
  // Directory iteration has no promised order; sorting lets a test compare with a fixed list.
  std::sort(names.begin(), names.end());
  return names;
}

std::vector<std::string> TempDataFolder::warnings() const { return log_.texts(engine::log::Level::Warning); }

std::vector<std::string> TempDataFolder::errors() const { return log_.texts(engine::log::Level::Error); }

}  // namespace sd_test
