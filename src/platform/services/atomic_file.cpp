#include "platform/services/atomic_file.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <ctime>
#include <limits>
#include <system_error>
#include <vector>

#include "platform/services/file_system_calls.h"
#include "platform/services/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

std::string reason(int errorNumber) { return std::generic_category().message(errorNumber); }

std::string quoted(const fs::path& path) { return "\"" + path.string() + "\""; }

// Writes all of `bytes`, going on after short writes and interrupted calls. Returns 0 or an errno.
int writeAll(int fd, std::string_view bytes) {
  const FileSystemCalls& calls = fileSystemCalls();
  while (!bytes.empty()) {
    const ssize_t written = calls.write(fd, bytes.data(), bytes.size());
    if (written < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // A regular file that takes nothing is as good as full.
    if (written == 0) return ENOSPC;
    // Drops what was accepted so the next call goes on from there: if 4096 of 10000 bytes were
    // taken, 5904 remain. Empty input never reaches write and counts as success.
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
  return 0;
}

int syncFile(int fd) {
  while (fileSystemCalls().fsync(fd) != 0) {
    if (errno != EINTR) return errno;
  }
  return 0;
}

// close(2) releases the descriptor even when interrupted on Linux, so EINTR is not retried.
int closeFile(int fd) {
  if (fileSystemCalls().close(fd) == 0 || errno == EINTR) return 0;
  return errno;
}

// Makes a rename durable. File systems that cannot sync a folder say so with EINVAL.
int syncFolderNow(const fs::path& folder) {
  const FileSystemCalls& calls = fileSystemCalls();
  const int fd = calls.open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC, 0);
  if (fd < 0) return errno;
  int status = syncFile(fd);
  if (status == EINVAL || status == ENOTSUP) status = 0;
  const int closed = closeFile(fd);
  return status != 0 ? status : closed;
}

std::vector<fs::path>& markedFiles() {
  static std::vector<fs::path> files;
  return files;
}

// What a path that O_NOFOLLOW refused is: a link, or a real loop of links behind it.
std::string refusedLink(const fs::path& path, int e) {
  struct stat info {};
  if (e == ELOOP && ::lstat(path.c_str(), &info) == 0 && S_ISLNK(info.st_mode))
    return "it is a symbolic link, which the game does not follow in its data folder";
  return reason(e);
}

// A bare name such as "save.json" has an empty parent, which open would reject, so "." stands for
// the current folder.
fs::path folderOf(const fs::path& path) {
  const fs::path parent = path.parent_path();
  return parent.empty() ? fs::path(".") : parent;
}

// lstat does not follow links, so a dangling symlink still counts as taken. Errors other than
// ENOENT count as taken too: rename would silently replace an existing file, so a name is free
// only when it is known to be absent.
bool nameTaken(const fs::path& path) {
  struct stat info {};
  return ::lstat(path.c_str(), &info) == 0 || errno != ENOENT;
}

std::string utcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%dT%H%M%SZ", &utc);
  return text;
}

// The pid in "<name>.tmp-<pid>", or 0 when the name is not one of ours.
pid_t temporaryOwner(const std::string& name) {
  const std::string marker = ".tmp-";
  // Searches from the end, so "a.tmp-1.tmp-42" yields 42. A marker at position 0 has no target
  // name before it and is refused.
  const std::size_t at = name.rfind(marker);
  if (at == std::string::npos || at == 0) return 0;
  const char* first = name.data() + at + marker.size();
  const char* last = name.data() + name.size();
  if (first == last) return 0;
  long pid = 0;
  const auto [end, ec] = std::from_chars(first, last, pid);
  // The digits must run to the end of the name: "12x" is refused, as is a number too large for
  // long. Zero and negative values must not reach kill, where they mean process groups.
  if (ec != std::errc() || end != last || pid <= 0) return 0;
  return static_cast<pid_t>(pid);
}

bool processIsGone(pid_t pid) {
#ifdef __EMSCRIPTEN__
  // A page is one process, and every program there has the same id: no other writer is alive.
  (void)pid;
  return true;
#endif
  if (pid == ::getpid()) return true;  // this process writes nothing before the sweep
  // Signal 0 delivers nothing and just tests for existence. EPERM means the process lives under
  // another user, so ESRCH alone counts as gone.
  return ::kill(pid, 0) != 0 && errno == ESRCH;
}

}  // namespace

// A missing parent folder also gives ENOENT, so it counts as missing too.
bool FileContents::missing() const { return !result.ok && result.errorNumber == ENOENT; }

std::string kindOfEntry(unsigned mode) {
  switch (mode & S_IFMT) {
    case S_IFREG: return "a regular file";
    case S_IFDIR: return "a folder";
    case S_IFIFO: return "a FIFO";
    case S_IFCHR: return "a character device";
    case S_IFBLK: return "a block device";
    case S_IFSOCK: return "a socket";
    case S_IFLNK: return "a symbolic link";
    default: return "not a regular file";
  }
}

FileContents readFile(const fs::path& path, std::size_t limit, Links links) {
  const FileSystemCalls& calls = fileSystemCalls();
  FileContents contents;
  auto failed = [&](int e, const std::string& why) {
    contents.bytes.clear();
    contents.result = FileResult::failure(e, "could not read " + quoted(path) + ": " + why);
    return contents;
  };
  // Non-blocking, so that opening a FIFO with no writer returns at once instead of waiting.
  const int noFollow = links == Links::Refuse ? O_NOFOLLOW : 0;
  const int fd = calls.open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | noFollow, 0);
  if (fd < 0) {
    const int e = errno;
    return failed(e, links == Links::Refuse ? refusedLink(path, e) : reason(e));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int e = errno;
    calls.close(fd);
    return failed(e, reason(e));
  }
  if (!S_ISREG(info.st_mode)) {
    calls.close(fd);
    return failed(EINVAL, "it is " + kindOfEntry(info.st_mode) + ", not a regular file");
  }
  auto tooBig = [&] { return "it is larger than the " + std::to_string(limit) + " bytes this file may have"; };
  if (static_cast<std::uintmax_t>(info.st_size) > limit) {
    calls.close(fd);
    return failed(EFBIG, tooBig());
  }
  // Read straight into the result, with room for one byte more than the file had when opened: a
  // read that comes back short with all of them is the end of it (no further read to see 0).
  const std::size_t size = static_cast<std::size_t>(info.st_size);
  // Room enough to see a file pass its limit.
  const std::size_t past = limit == std::numeric_limits<std::size_t>::max() ? limit : limit + 1;
  std::string& bytes = contents.bytes;
  bytes.resize(size + 1);
  std::size_t have = 0;
  for (;;) {
    // A file that grows while it is read is held to the same limit.
    if (have == bytes.size()) bytes.resize(std::min(std::max(bytes.size() * 2, have + 64 * 1024), past));
    const std::size_t room = bytes.size() - have;
    const ssize_t got = calls.read(fd, bytes.data() + have, room);
    if (got == 0) break;
    if (got > 0) {
      have += static_cast<std::size_t>(got);
      if (have > limit) {
        calls.close(fd);
        return failed(EFBIG, tooBig());
      }
      if (have == size && static_cast<std::size_t>(got) < room) break;
      continue;
    }
    if (errno == EINTR || errno == EAGAIN) continue;
    const int e = errno;
    calls.close(fd);
    return failed(e, reason(e));
  }
  bytes.resize(have);
  calls.close(fd);
  return contents;
}

FileResult writeFileAtomically(const fs::path& path, std::string_view bytes) {
  const FileSystemCalls& calls = fileSystemCalls();
  const fs::path temporary = temporaryPathFor(path);
  const std::string what = "could not save " + quoted(path) + ": ";

  syncMarkedFiles();
  // A new file of our own: never an entry planted under the name, nor the target of a link.
  const int fd = calls.open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int e = errno;
    return FileResult::failure(e, what + "creating " + quoted(temporary) + " failed: " + reason(e));
  }
  const auto abandon = [&](int e, const std::string& step) {
    calls.unlink(temporary.c_str());
    return FileResult::failure(e, what + step + " " + quoted(temporary) + " failed: " + reason(e));
  };
  if (const int e = writeAll(fd, bytes); e != 0) {
    closeFile(fd);
    return abandon(e, "writing");
  }
  if (const int e = syncFile(fd); e != 0) {
    closeFile(fd);
    return abandon(e, "syncing");
  }
  if (const int e = closeFile(fd); e != 0) return abandon(e, "closing");
  if (calls.rename(temporary.c_str(), path.c_str()) != 0) return abandon(errno, "renaming");
  if (const int e = syncFolderNow(folderOf(path)); e != 0) {
    return FileResult::failure(e, what + "the new content is in place but syncing its folder " +
                                      quoted(folderOf(path)) + " failed: " + reason(e));
  }
  return FileResult::success();
}

FileResult appendToFile(const fs::path& path, std::string_view bytes, bool closeTornLine) {
  const std::string what = "could not append to " + quoted(path) + ": ";
  const int fd = fileSystemCalls().open(path.c_str(),
                                        O_RDWR | O_CREAT | O_APPEND | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW, 0644);
  if (fd < 0) {
    const int e = errno;
    return FileResult::failure(e, what + refusedLink(path, e));
  }
  struct stat info {};
  if (::fstat(fd, &info) != 0) {
    const int e = errno;
    closeFile(fd);
    return FileResult::failure(e, what + reason(e));
  }
  if (!S_ISREG(info.st_mode)) {
    closeFile(fd);
    return FileResult::failure(EINVAL, what + "it is " + kindOfEntry(info.st_mode) + ", not a regular file");
  }
  // A line cut short by an earlier failed append is closed, so this one does not continue it.
  std::string text;
  char last = '\n';
  if (closeTornLine && info.st_size > 0 && ::pread(fd, &last, 1, info.st_size - 1) == 1 && last != '\n') {
    text.reserve(bytes.size() + 1);
    text += '\n';
    text += bytes;
    bytes = text;
  }
  const int written = writeAll(fd, bytes);
  const int closed = closeFile(fd);
  const int e = written != 0 ? written : closed;
  if (e != 0) return FileResult::failure(e, what + reason(e));
  return FileResult::success();
}

FileResult removeFile(const fs::path& path) {
  if (fileSystemCalls().unlink(path.c_str()) == 0 || errno == ENOENT) return FileResult::success();
  const int e = errno;
  return FileResult::failure(e, "could not delete " + quoted(path) + ": " + reason(e));
}

fs::path temporaryPathFor(const fs::path& target) {
  fs::path temporary = target;
  temporary += ".tmp-" + std::to_string(::getpid());
  return temporary;
}

int removeStaleTemporaries(const fs::path& folder) {
  std::error_code ec;
  fs::directory_iterator it(folder, ec);
  if (ec) return 0;
  std::vector<fs::path> stale;
  for (const fs::directory_entry& entry : it) {
    const pid_t owner = temporaryOwner(entry.path().filename().string());
    if (owner != 0 && processIsGone(owner)) stale.push_back(entry.path());
  }
  int removed = 0;
  for (const fs::path& path : stale) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) continue;
    if (S_ISREG(info.st_mode)) {
      if (fileSystemCalls().unlink(path.c_str()) == 0) {
        ++removed;
        continue;
      }
      log::warn("could not delete the stale temporary file " + quoted(path) + ": " + reason(errno));
      continue;
    }
    // Not a save of ours: moved aside whole, so nothing it points to is followed or deleted.
    const KeptAside kept = keepAside(path, "stale");
    if (!kept.result) {
      log::warn(kept.result.message + "; a save to that name will fail until it is gone");
      continue;
    }
    ++removed;
    log::warn("the stale temporary " + quoted(path) + " is " + kindOfEntry(info.st_mode) + "; kept it aside as \"" +
              kept.keptAs.filename().string() + "\"");
  }
  if (removed > 0) {
    log::info("cleared " + std::to_string(removed) + " stale temporary file(s) from " + quoted(folder));
  }
  return removed;
}

void syncBeforeNextSave(const fs::path& path) {
  std::vector<fs::path>& files = markedFiles();
  for (const fs::path& file : files)
    if (file == path) return;
  files.push_back(path);
}

void syncMarkedFiles() {
  std::vector<fs::path> files;
  files.swap(markedFiles());
  for (const fs::path& file : files) {
    const int fd = fileSystemCalls().open(file.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY | O_NOFOLLOW, 0);
    if (fd < 0) {
      if (errno != ENOENT) log::warn("could not sync " + quoted(file) + ": " + refusedLink(file, errno));
      continue;
    }
    if (const int e = syncFile(fd); e != 0) log::warn("could not sync " + quoted(file) + ": " + reason(e));
    closeFile(fd);
  }
}

FileResult syncFolder(const fs::path& folder) {
  if (const int e = syncFolderNow(folder); e != 0)
    return FileResult::failure(e, "could not sync the folder " + quoted(folder) + ": " + reason(e));
  return FileResult::success();
}

KeptAside keepAside(const fs::path& path, std::string_view tag) {
  const std::string base = path.filename().string() + "." + std::string(tag) + "-" + utcStamp();
  const fs::path folder = path.parent_path();
  for (int attempt = 1; attempt <= 1000; ++attempt) {
    const std::string name = attempt == 1 ? base : base + "-" + std::to_string(attempt);
    const fs::path candidate = folder / name;
    if (nameTaken(candidate)) continue;
    if (fileSystemCalls().rename(path.c_str(), candidate.c_str()) != 0) {
      const int e = errno;
      return KeptAside{FileResult::failure(e, "could not rename " + quoted(path) + " to " +
                                                  quoted(candidate) + ": " + reason(e)),
                       {}};
    }
    // The new name must survive a power cut, or the next start would find the bad file again.
    if (const int e = syncFolderNow(folderOf(path)); e != 0)
      log::warn("kept " + quoted(path) + " aside as " + quoted(candidate) + " but syncing the folder failed: " + reason(e));
    return KeptAside{FileResult::success(), candidate};
  }
  return KeptAside{FileResult::failure(EEXIST, "could not find a free name to keep " + quoted(path) + " aside"), {}};
}

}  // namespace engine
