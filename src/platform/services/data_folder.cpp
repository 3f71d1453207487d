/*
 * Keeps one process-wide folder path in an optional that starts empty. Setting a path stores its
 * normalised form before trying to create the folder, reading fills an empty optional with the
 * default path, and a reset empties it again without touching the disk.
 */
#include "platform/services/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <system_error>

#include "platform/services/atomic_file.h"
#include "platform/services/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path>& current() {
  static std::optional<fs::path> folder;
  return folder;
}

// "a/b/" and "a/b" name the same folder; keep the form without the separator, so that
// folder + separator + name has exactly one separator.
fs::path withoutTrailingSeparator(fs::path folder) {
  std::string text = folder.string();
  while (text.size() > 1 && text.back() == fs::path::preferred_separator) text.pop_back();
  return fs::path(text);
}

fs::path homeFolder() {
  // An empty HOME counts as unset. The user database comes next, and the working directory is the
  // last resort.
  if (const char* home = std::getenv("HOME"); home != nullptr && *home != '\0') return home;
  if (const passwd* entry = ::getpwuid(::getuid()); entry != nullptr && entry->pw_dir != nullptr) {
    return entry->pw_dir;
  }
  return fs::path(".");
}

}  // namespace

bool DataFolder::set(fs::path folder) {
  // Stored before the creation is tried, so get() returns this path even after set() has returned
  // false.
  current() = withoutTrailingSeparator(std::move(folder));
  std::error_code ec;
  fs::create_directories(*current(), ec);
  if (ec || !fs::is_directory(*current())) {
    const std::string why = ec ? ec.message() : "it exists and is not a folder";
    log::error("could not create the data folder \"" + current()->string() + "\": " + why);
    return false;
  }
  removeStaleTemporaries(*current());
  return true;
}

const fs::path& DataFolder::get() {
  // The result can be ignored here: set() fills the optional even when it fails, so the
  // dereference below has a value.
  if (!current()) set(defaultPath());
  return *current();
}

fs::path DataFolder::defaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules ignore a relative or empty value.
  const fs::path base = (xdg != nullptr && fs::path(xdg).is_absolute()) ? fs::path(xdg)
                                                                        : homeFolder() / ".local" / "share";
  return withoutTrailingSeparator(base / "TolveraStudio" / "SwatchDash");
}

void DataFolder::reset() { current().reset(); }

}  // namespace engine
