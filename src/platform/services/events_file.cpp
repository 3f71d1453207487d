/*
 * Appends event lines to one file and tracks its size in memory instead of asking for it at each
 * write. append() is the way in: its first call runs check(), which clears up what an earlier run
 * left and sets size_. Each append then weighs size_ against the cap and lets rotate() move a full
 * file away before writing. Trouble in check() or rotate() is only logged; the caller gets the
 * result of the write itself.
 */
#include "platform/services/events_file.h"

#include <sys/stat.h>

#include <cerrno>
#include <string>
#include <system_error>
#include <utility>

#include "platform/services/atomic_file.h"
#include "platform/services/event_lines.h"
#include "platform/services/file_system_calls.h"
#include "platform/services/log.h"

namespace engine {

namespace {
std::string quoted(const std::filesystem::path& path) { return "\"" + path.string() + "\""; }
}  // namespace

EventsFile::EventsFile(std::filesystem::path path) : path_(std::move(path)) {}

void EventsFile::check() {
  // Set before any early return, so a check that fails is not repeated at each append.
  checked_ = true;
  struct stat info {};
  // lstat does not follow a symbolic link, so a link counts as something other than a regular file
  // and goes aside.
  if (::lstat(path_.c_str(), &info) != 0) return;  // none yet
  if (!S_ISREG(info.st_mode)) {
    const KeptAside kept = keepAside(path_, "unreadable");
    if (kept.result)
      log::warn(quoted(path_) + " is " + kindOfEntry(info.st_mode) + ", not a file of events; kept it aside as \"" +
                kept.keptAs.filename().string() + "\" and went on with a new one");
    else
      log::warn(quoted(path_) + " is " + kindOfEntry(info.st_mode) + ": " + kept.result.message);
    return;
  }
  // A file that grew past the cap by itself is read no further than twice the cap.
  const FileContents contents = readFile(path_, 2 * kRotateAt, Links::Refuse);
  if (!contents.result) {
    log::warn(contents.result.message + "; new events go on after it");
    // The size from lstat keeps the cap working without the contents: at 20 MiB, the append that
    // called check() rotates right away.
    size_ = static_cast<std::size_t>(info.st_size);
    return;
  }
  const EventLines lines = readEventLines(contents.bytes, path_.filename().string());
  size_ = contents.bytes.size();
  if (lines.skipped.empty() && lines.nulBytes == 0) return;
  std::string whole;
  for (const std::string_view line : lines.wholeLines) {
    whole += line;
    whole += '\n';
  }
  const std::string dropped = std::to_string(lines.skipped.size()) + " torn line(s) and " + std::to_string(lines.nulBytes) +
                              " NUL byte(s) in " + std::to_string(lines.nulRuns) + " run(s), " +
                              std::to_string(contents.bytes.size() - whole.size()) + " bytes in all";
  if (const FileResult written = writeFileAtomically(path_, whole); !written) {
    log::warn(quoted(path_) + " holds " + dropped + " that a crash left; " + written.message + ", so they stay");
    return;
  }
  // Lowered only once the shorter file is in place; after a failed rewrite size_ still counts the
  // torn bytes.
  size_ = whole.size();
  log::warn(quoted(path_) + ": skipped " + dropped + " that a crash left; kept the " +
            std::to_string(lines.events.size()) + " whole event line(s)");
}

void EventsFile::rotate() {
  // rename() would replace an existing file, so taken names are passed over: with ".1" and ".2"
  // present the file becomes ".3".
  for (int n = 1;; ++n) {
    std::filesystem::path older = path_;
    older += "." + std::to_string(n);
    struct stat info {};
    if (::lstat(older.c_str(), &info) == 0) continue;
    if (fileSystemCalls().rename(path_.c_str(), older.c_str()) != 0) {
      log::warn("could not move " + quoted(path_) + " to " + quoted(older) + ": " + std::generic_category().message(errno) +
                "; it grows on");
      // size_ keeps its value, so the next append tries to rotate again.
      return;
    }
    if (const FileResult synced = syncFolder(path_.parent_path()); !synced) log::warn(synced.message);
    size_ = 0;
    return;
  }
}

FileResult EventsFile::append(std::string_view line) {
  if (!checked_) check();
  std::string text(line);
  text += '\n';
  // An empty file takes a line of any length. Otherwise reaching the cap exactly is allowed:
  // 8388600 bytes plus 8 stay, plus 9 rotate.
  if (size_ > 0 && size_ + text.size() > kRotateAt) rotate();
  const FileResult appended = appendToFile(path_, text);
  if (appended) {
    size_ += text.size();
    syncBeforeNextSave(path_);
  }
  return appended;
}

}  // namespace engine
