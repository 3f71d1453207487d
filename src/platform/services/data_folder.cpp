#include "platform/services/data_folder.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <system_error>
#include <vector>

#include "platform/services/atomic_file.h"
#include "platform/services/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::optional<fs::path>& current() {
  static std::optional<fs::path> folder;
  return folder;
}

std::string& lastProblem() {
  static std::string problem;
  return problem;
}

// The descriptor whose flock holds the folder in use; -1 when none is held.
int& heldLock() {
  static int fd = -1;
  return fd;
}

void releaseLock() {
  if (heldLock() >= 0) ::close(heldLock());
  heldLock() = -1;
}

std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// The folders `folder` needs that are not there yet, outermost first.
std::vector<fs::path> missingFolders(const fs::path& folder) {
  std::vector<fs::path> missing;
  struct stat info {};
  for (fs::path at = folder; !at.empty() && ::lstat(at.c_str(), &info) != 0 && errno == ENOENT; at = at.parent_path()) {
    missing.insert(missing.begin(), at);
    if (at == at.parent_path()) break;
  }
  return missing;
}

// Opens the lock file as a regular file of our own, never through a link; "" or why not.
std::string openLockFile(const fs::path& path, int& fd) {
  for (int attempt = 0; attempt < 2; ++attempt) {
    fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    struct stat info {};
    if (fd >= 0 && ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return "";
    const int e = errno;
    if (fd >= 0) ::close(fd);
    fd = -1;
    if (::lstat(path.c_str(), &info) != 0 || S_ISREG(info.st_mode)) return std::generic_category().message(e);
    // A link, a folder or a FIFO under the lock's name: kept aside like any unusable file.
    const KeptAside kept = keepAside(path, "unreadable");
    if (!kept.result) return kept.result.message;
    log::warn(quoted(path) + " is " + kindOfEntry(info.st_mode) + ", not a lock file; kept it aside as \"" +
              kept.keptAs.filename().string() + "\"");
  }
  return "the lock file could not be made";
}

// Takes the folder's lock without waiting; "" or the reason for refusing the folder.
std::string lockFolder(const fs::path& folder) {
#ifdef __EMSCRIPTEN__
  (void)folder;  // a page is one process: there is no second game to keep out
  return "";
#else
  const fs::path path = folder / DataFolder::kLockFileName;
  int fd = -1;
  if (std::string why = openLockFile(path, fd); !why.empty()) return "its lock file " + quoted(path) + " cannot be used: " + why;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    const int e = errno;
    char text[32] = {};
    const ssize_t got = ::pread(fd, text, sizeof text - 1, 0);
    ::close(fd);
    if (e != EWOULDBLOCK) return "it cannot be locked: " + std::generic_category().message(e);
    const std::string holder = got > 0 ? std::string(text, static_cast<std::size_t>(got)) : std::string();
    const bool known = !holder.empty() && holder.find_first_not_of("0123456789\n") == std::string::npos;
    return std::string("it is in use by another game") +
           (known ? " (process " + holder.substr(0, holder.find('\n')) + ")" : std::string()) +
           "; close it first, or pick another folder with --data-dir";
  }
  // Who holds it, for the message of the next one that tries.
  const std::string pid = std::to_string(::getpid()) + "\n";
  if (::ftruncate(fd, 0) != 0 || ::pwrite(fd, pid.data(), pid.size(), 0) < 0) {
    // The lock holds without the note.
  }
  heldLock() = fd;
  return "";
#endif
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
  current() = withoutTrailingSeparator(std::move(folder));
  lastProblem().clear();
  releaseLock();
  const std::vector<fs::path> created = missingFolders(*current());
  std::error_code ec;
  fs::create_directories(*current(), ec);
  if (ec || !fs::is_directory(*current())) {
    const std::string why = ec ? ec.message() : "it exists and is not a folder";
    lastProblem() = "it could not be created: " + why;
    return false;
  }
  for (const fs::path& made : created)
    if (const FileResult synced = syncFolder(made.has_parent_path() ? made.parent_path() : fs::path(".")); !synced)
      log::warn(synced.message + "; the new data folder may not survive a power cut");
  if (std::string refused = lockFolder(*current()); !refused.empty()) {
    lastProblem() = std::move(refused);
    return false;
  }
  removeStaleTemporaries(*current());
  return true;
}

const std::string& DataFolder::problem() { return lastProblem(); }

const fs::path& DataFolder::get() {
  if (!current() && !set(defaultPath())) log::error("cannot use the data folder " + quoted(*current()) + ": " + problem());
  return *current();
}

fs::path DataFolder::defaultPath() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules ignore a relative or empty value.
  const fs::path base = (xdg != nullptr && fs::path(xdg).is_absolute()) ? fs::path(xdg)
                                                                        : homeFolder() / ".local" / "share";
  return withoutTrailingSeparator(base / "TolveraStudio" / "SwatchDash");
}

void DataFolder::reset() {
  releaseLock();
  current().reset();
}

}  // namespace engine
