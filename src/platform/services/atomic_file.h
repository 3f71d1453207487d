#pragma once
// Whole-file reads and crash-safe replacement of files in the data folder. A file is replaced by
// writing "<name>.tmp-<pid>" beside it, syncing it and renaming it over the target, so a reader
// (or the next start after a crash) sees either the old or the new content, never a torn one.
// Every raw call goes through fileSystemCalls().
#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/services/file_result.h"

namespace engine {

struct FileContents {
  FileResult result;
  std::string bytes;
  // True when the read failed only because there is no such file.
  bool missing() const;
};

struct KeptAside {
  FileResult result;
  std::filesystem::path keptAs;  // the new name, when the move worked
};

// The largest file readFile takes unless told otherwise.
constexpr std::size_t kDefaultReadLimit = 16u << 20;

// Whether a symbolic link in place of the file is followed. The files the game writes in its data
// folder refuse links, so a planted link never sends a read or a write outside the folder.
enum class Links { Follow, Refuse };

// Reads a regular file of at most `limit` bytes. Anything else (a FIFO, a device, a folder, a
// socket, a symlink to one of them, or with Links::Refuse any symlink) is refused at once without
// reading, and so is a file over the limit: it is never loaded whole. The message names the file
// and what it is.
FileContents readFile(const std::filesystem::path& path, std::size_t limit = kDefaultReadLimit,
                      Links links = Links::Follow);

// What the entry at an open descriptor is, for messages: "a FIFO", "a folder", "a device", ...
std::string kindOfEntry(unsigned mode);

// Replaces `path` with `bytes` (creating it when missing). The temporary is created new
// (O_EXCL) and never through a link. On failure the target is untouched and the temporary file is
// gone; the message names the target, the failing step and the reason. Files given to
// syncBeforeNextSave are synced first, so what they held before an acknowledged save is durable.
FileResult writeFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// Marks an appended-to file to be synced at the next writeFileAtomically (the game's save points).
void syncBeforeNextSave(const std::filesystem::path& path);
// Syncs the marked files now; a failure is logged as a warning (the appends stay in the file).
void syncMarkedFiles();

// Syncs the folder itself, so a rename or a new entry in it survives a power cut. File systems
// that cannot sync a folder count as success.
FileResult syncFolder(const std::filesystem::path& folder);

// Appends `bytes` with O_APPEND in one write where the system takes it whole (a short write is
// finished with more calls). Not synced: for logs whose last lines may be lost in a crash. A file
// whose last byte is not a line break (a torn earlier append) gets one first, so each append
// starts a line of its own, unless `closeTornLine` is false (a file of one's own that is not made
// of lines, such as a report written in pieces). Only a regular file (or a new one) is appended to,
// never one behind a symbolic link.
FileResult appendToFile(const std::filesystem::path& path, std::string_view bytes, bool closeTornLine = true);

// Deletes the file; a file that is not there counts as deleted.
FileResult removeFile(const std::filesystem::path& path);

// "<path>.tmp-<pid of this process>".
std::filesystem::path temporaryPathFor(const std::filesystem::path& target);

// Clears "<name>.tmp-<pid>" entries in `folder` left by a process that is gone (or by an earlier
// process that had this one's pid). Call it before the first write. A regular file (a save cut
// short) is deleted; anything else (a link, a FIFO, a folder) is kept aside as "stale", with a
// warning, never followed. Returns how many entries it cleared.
int removeStaleTemporaries(const std::filesystem::path& folder);

// Renames `path` to "<name>.<tag>-<UTC yyyymmddThhmmssZ>" beside it, adding "-2", "-3", ... when
// that name is taken, so nothing already kept is ever replaced; then syncs the folder.
KeptAside keepAside(const std::filesystem::path& path, std::string_view tag);

}  // namespace engine
