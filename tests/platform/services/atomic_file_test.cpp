/*
 * Checks whole-file reading, atomic replacement, appending, the sweep of leftover temporaries and
 * the setting aside of bad files, against a real temporary folder. Faults are injected through the
 * table that fileSystemCalls() returns: a test swaps one entry for a function below, which fails
 * on a chosen call or does only part of the work and passes the rest to realFileSystemCalls(). The
 * failing functions share one countdown and one error number, so a test sets both before the call
 * it examines. resetFileSystemCalls() puts the real entries back, which matters when one test runs
 * several cases.
 */
#include "platform/services/atomic_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <string>
#include <vector>

#include "platform/services/file_system_calls.h"
#include "support/host_dependent.h"
#include "support/temp_data_folder.h"

namespace {

using engine::fileSystemCalls;
using engine::FileSystemCalls;
using engine::realFileSystemCalls;

// Fails the Nth call (1-based) of one kind with `failErrno`; every other call is real.
int callsUntilFailure = 0;
int failErrno = 0;

// Counts down and fires once. With 2, the first call leaves 1 and passes, the second reaches 0 and
// fails, and later calls pass because the count is no longer positive. Calls made while cleaning
// up after the fault therefore work.
bool failNow() {
  if (callsUntilFailure <= 0 || --callsUntilFailure != 0) return false;
  errno = failErrno;
  return true;
}

// Forwards to the real table, not to fileSystemCalls(), whose entry is this very function while it
// is installed and would recurse without end.
int failingOpen(const char* path, int flags, mode_t mode) {
  return failNow() ? -1 : realFileSystemCalls().open(path, flags, mode);
}
ssize_t failingWrite(int fd, const void* buffer, size_t count) {
  return failNow() ? -1 : realFileSystemCalls().write(fd, buffer, count);
}
int failingFsync(int fd) { return failNow() ? -1 : realFileSystemCalls().fsync(fd); }
int failingClose(int fd) {
  // A failing close still releases the descriptor, as on Linux.
  if (!failNow()) return realFileSystemCalls().close(fd);
  realFileSystemCalls().close(fd);
  // Set after the real close, which may change errno itself.
  errno = failErrno;
  return -1;
}
int failingRename(const char* from, const char* to) {
  return failNow() ? -1 : realFileSystemCalls().rename(from, to);
}

struct FaultCase {
  const char* name;
  // Puts one failing function into the table; the rest stay real.
  void (*install)(FileSystemCalls&);
  // Which call of that kind fails, counted from 1.
  int nth;
  int error;
  const char* messagePart;  // the step the message must name
};

void useOpen(FileSystemCalls& c) { c.open = failingOpen; }
void useWrite(FileSystemCalls& c) { c.write = failingWrite; }
void useFsync(FileSystemCalls& c) { c.fsync = failingFsync; }
void useClose(FileSystemCalls& c) { c.close = failingClose; }
void useRename(FileSystemCalls& c) { c.rename = failingRename; }

class AtomicFileTest : public ::testing::Test {
 protected:
  // The framework builds a new fixture for each test, so no test sees another's files.
  sd_test::TempDataFolder folder;
};

TEST_F(AtomicFileTest, WritesNewFileAndReadsItBack) {
  // The length is given because the text holds a zero byte, which would otherwise end it. The
  // literal is split because the "e" of "end" is a hex digit and would be read as part of \xff.
  const std::string bytes("a\0b\xff" "end", 7);
  ASSERT_TRUE(engine::writeFileAtomically(folder.file("f.bin"), bytes));
  const engine::FileContents read = engine::readFile(folder.file("f.bin"));
  ASSERT_TRUE(read.result);
  EXPECT_EQ(read.bytes, bytes);
  // The temporary must be gone after a successful write.
  EXPECT_EQ(folder.entries(), std::vector<std::string>{"f.bin"});
}

// The new content is much shorter than the old, so writing over the old file without cutting it
// would leave a tail of x.
TEST_F(AtomicFileTest, ReplacesExistingContentWhole) {
  folder.write("f", std::string(10000, 'x'));
  ASSERT_TRUE(engine::writeFileAtomically(folder.file("f"), "short"));
  EXPECT_EQ(folder.read("f"), "short");
}

TEST_F(AtomicFileTest, LargeFileSurvivesReadChunks) {
  std::string bytes;
  // Steps of 7 run through all 256 byte values before repeating, so zero and high bytes are
  // included.
  for (int i = 0; i < 200000; ++i) bytes += static_cast<char>(i * 7);
  ASSERT_TRUE(engine::writeFileAtomically(folder.file("big"), bytes));
  EXPECT_EQ(engine::readFile(folder.file("big")).bytes, bytes);
}

// Reads that come back short or interrupted, and a file that grows while it is read (a writer
// appending before the first read): the whole file is read, up to the limit and no further.
std::string growingPath;
// Bytes growingRead still has to append; it sets this back to 0 so that the file grows only once.
std::size_t growBy = 0;
ssize_t choppyRead(int fd, void* buffer, size_t count) {
  static int calls = 0;
  // Every third call is interrupted and the others give at most 7 bytes, so a 300-byte file needs
  // 43 reads that bring data. The reader must go on after EINTR and must not take a short read for
  // the end.
  if (++calls % 3 == 0) {
    errno = EINTR;
    return -1;
  }
  return realFileSystemCalls().read(fd, buffer, count < 7 ? count : 7);
}
ssize_t growingRead(int fd, void* buffer, size_t count) {
  if (growBy > 0) {
    // Opened separately for appending, so the reader's own descriptor and its offset are not
    // touched.
    const int out = ::open(growingPath.c_str(), O_WRONLY | O_APPEND);
    const std::string more(growBy, 'g');
    EXPECT_EQ(::write(out, more.data(), more.size()), static_cast<ssize_t>(more.size()));
    ::close(out);
    growBy = 0;
  }
  return realFileSystemCalls().read(fd, buffer, count);
}

// Runs the reader over different sizes, ways of reading and limits. A file of exactly the limit is
// accepted; 900 bytes that grow by 200 pass the limit of 1000 and are refused, although the size
// at opening was within it.
TEST_F(AtomicFileTest, ReadsTheWholeFileHoweverItsReadsComeBack) {
  struct Case {
    const char* name;
    std::size_t size;
    ssize_t (*read)(int, void*, size_t);
    std::size_t grow;
    std::size_t limit;
    bool tooBig;
  };
  const Case cases[] = {
      {"empty", 0, nullptr, 0, 1000, false},
      {"one byte", 1, nullptr, 0, 1000, false},
      {"exactly the limit", 1000, nullptr, 0, 1000, false},
      {"short reads", 300, choppyRead, 0, 1000, false},
      {"grows a little", 300, growingRead, 5, 1000, false},
      {"grows past a read's room", 70000, growingRead, 100000, 1 << 20, false},
      {"grows past the limit", 900, growingRead, 200, 1000, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string bytes;
    for (std::size_t i = 0; i < c.size; ++i) bytes += static_cast<char>('a' + i % 26);
    folder.write("f", bytes);
    // Both are set before the read, because growingRead gets only a descriptor and has to find the
    // file by path.
    growingPath = folder.file("f").string();
    growBy = c.grow;
    // A null entry in the case keeps the real read.
    if (c.read) fileSystemCalls().read = c.read;
    const engine::FileContents read = engine::readFile(folder.file("f"), c.limit);
    // Restored before the checks, since a failing ASSERT leaves the test at once.
    engine::resetFileSystemCalls();
    if (c.tooBig) {
      EXPECT_FALSE(read.result);
      // Too large a file gives no bytes at all, not a cut-off beginning that could pass for the
      // content.
      EXPECT_EQ(read.bytes, "");
    } else {
      ASSERT_TRUE(read.result) << read.result.message;
      EXPECT_EQ(read.bytes, bytes + std::string(c.grow, 'g'));
    }
  }
}

TEST_F(AtomicFileTest, MissingFileIsReportedAsMissing) {
  const engine::FileContents read = engine::readFile(folder.file("nothing"));
  EXPECT_FALSE(read.result);
  EXPECT_TRUE(read.missing());
  EXPECT_NE(read.result.message.find("nothing"), std::string::npos);
}

// Something is there but cannot be read as a file. Callers can tell this from a missing file,
// which may simply mean nothing was saved yet.
TEST_F(AtomicFileTest, UnreadableEntryIsAnErrorButNotMissing) {
  std::filesystem::create_directory(folder.file("dir"));
  const engine::FileContents read = engine::readFile(folder.file("dir"));
  EXPECT_FALSE(read.result);
  EXPECT_FALSE(read.missing());
}

// Fails each step up to and including the rename in turn. Until the rename succeeds the target is
// untouched, so each case must end with the old content alone in the folder.
TEST_F(AtomicFileTest, AFailedStepLeavesTheOldFileAndNoTemporary) {
  const FaultCase cases[] = {
      {"open temporary", useOpen, 1, EACCES, "creating"},
      {"write", useWrite, 1, ENOSPC, "writing"},
      {"fsync file", useFsync, 1, EIO, "syncing"},
      {"close", useClose, 1, EIO, "closing"},
      {"rename", useRename, 1, EXDEV, "renaming"},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    folder.write("target", "old content");
    engine::resetFileSystemCalls();
    // Installed after the old content is written, with the table fresh from the reset, so only one
    // kind of call can fail per case.
    c.install(fileSystemCalls());
    callsUntilFailure = c.nth;
    failErrno = c.error;
    const engine::FileResult result = engine::writeFileAtomically(folder.file("target"), "new content");
    engine::resetFileSystemCalls();
    EXPECT_FALSE(result);
    // Must be the error of the step that failed; removing the temporary makes further system
    // calls, which could overwrite errno.
    EXPECT_EQ(result.errorNumber, c.error);
    EXPECT_NE(result.message.find(folder.file("target").string()), std::string::npos) << result.message;
    EXPECT_NE(result.message.find(c.messagePart), std::string::npos) << result.message;
    // The message carries the system's own text for the error beside the path and the step.
    EXPECT_NE(result.message.find(std::generic_category().message(c.error)), std::string::npos) << result.message;
    EXPECT_EQ(folder.read("target"), "old content");
    EXPECT_EQ(folder.entries(), std::vector<std::string>{"target"});
  }
}

// The folder is synced after the rename, so a failure there comes too late to keep the old file.
// The result is an error, but the message must tell the caller that the new content is already
// there.
TEST_F(AtomicFileTest, FolderSyncFailureIsReportedWithTheNewContentInPlace) {
  fileSystemCalls().fsync = failingFsync;
  callsUntilFailure = 2;  // the first fsync is the file's, the second the folder's
  failErrno = EIO;
  const engine::FileResult result = engine::writeFileAtomically(folder.file("target"), "new");
  EXPECT_FALSE(result);
  EXPECT_NE(result.message.find("in place"), std::string::npos) << result.message;
  EXPECT_EQ(folder.read("target"), "new");
}

TEST_F(AtomicFileTest, FolderThatCannotBeSyncedCountsAsSynced) {
  fileSystemCalls().fsync = failingFsync;
  callsUntilFailure = 2;
  // EINVAL is what fsync gives for a descriptor that does not support syncing, so it is not
  // treated as a failed save; EIO in the test above is.
  failErrno = EINVAL;
  EXPECT_TRUE(engine::writeFileAtomically(folder.file("target"), "new"));
}

// Writes at most 3 bytes per call and is interrupted before every other call.
ssize_t choppyWrite(int fd, const void* buffer, size_t count) {
  // Static, so the alternation carries on from the first file to the second.
  static bool interrupt = false;
  interrupt = !interrupt;
  if (interrupt) {
    errno = EINTR;
    return -1;
  }
  return realFileSystemCalls().write(fd, buffer, count < 3 ? count : 3);
}

// The text is 26 bytes, so at 3 a call each file takes nine writes with an interruption before
// each one. Losing count after a short write would repeat or drop bytes.
TEST_F(AtomicFileTest, ShortAndInterruptedWritesStillWriteEverything) {
  fileSystemCalls().write = choppyWrite;
  const std::string bytes = "{\"Money\":250,\"Speed\":10.0}";
  ASSERT_TRUE(engine::writeFileAtomically(folder.file("f"), bytes));
  ASSERT_TRUE(engine::appendToFile(folder.file("log"), bytes));
  EXPECT_EQ(folder.read("f"), bytes);
  EXPECT_EQ(folder.read("log"), bytes);
}

TEST_F(AtomicFileTest, WriteThatTakesNothingIsAFailure) {
  // A write that returns 0 sets no errno and makes no progress, so retrying could go on for ever.
  // The writer has to give up and report ENOSPC itself.
  fileSystemCalls().write = [](int, const void*, size_t) -> ssize_t { return 0; };
  const engine::FileResult result = engine::writeFileAtomically(folder.file("f"), "x");
  EXPECT_FALSE(result);
  EXPECT_EQ(result.errorNumber, ENOSPC);
  EXPECT_TRUE(folder.entries().empty());
}

// The first append also creates the file.
TEST_F(AtomicFileTest, AppendAddsToTheEnd) {
  ASSERT_TRUE(engine::appendToFile(folder.file("log"), "one\n"));
  ASSERT_TRUE(engine::appendToFile(folder.file("log"), "two\n"));
  EXPECT_EQ(folder.read("log"), "one\ntwo\n");
}

// The second removal finds nothing and still succeeds, because the wanted state is already
// reached.
TEST_F(AtomicFileTest, RemoveFileAcceptsAMissingFile) {
  folder.write("f", "x");
  EXPECT_TRUE(engine::removeFile(folder.file("f")));
  EXPECT_FALSE(folder.exists("f"));
  EXPECT_TRUE(engine::removeFile(folder.file("f")));
}

// The sweep reads the pid back from this name to decide whether the writer is still running, so
// the two must agree on the format.
TEST_F(AtomicFileTest, TemporaryNameCarriesThePid) {
  EXPECT_EQ(engine::temporaryPathFor(folder.file("settings.json")).filename().string(),
            "settings.json.tmp-" + std::to_string(::getpid()));
}

// A temporary with the current pid counts as stale, so the sweep has to run before this process
// starts a write in that folder.
TEST_F(AtomicFileTest, SweepRemovesOnlyTemporariesOfGoneProcesses) {
  const std::string own = std::to_string(::getpid());
  // The parent stands for another running process.
  const std::string live = std::to_string(::getppid());
  folder.write("Persist Tolvera.tmp-" + own, "x");       // an earlier process with this pid
  folder.write("settings.json.tmp-999999999", "x");      // no such process
  folder.write("events.jsonl.tmp-" + live, "x");         // a running process: still writing
  folder.write("notes.tmp-abc", "x");                    // not one of ours
  folder.write(".tmp-12", "x");                          // no base name
  folder.write("Persist Tolvera", "kept");
#ifdef __EMSCRIPTEN__
  // On the web no other process can be writing: every temporary of ours is stale.
  EXPECT_EQ(engine::removeStaleTemporaries(folder.path()), 3);
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{".tmp-12", "Persist Tolvera", "notes.tmp-abc"}));
#else
  // Own pid and the dead pid go; the file of the running parent and the two names that do not fit
  // the pattern stay.
  EXPECT_EQ(engine::removeStaleTemporaries(folder.path()), 2);
  EXPECT_EQ(folder.entries(), (std::vector<std::string>{".tmp-12", "Persist Tolvera", "events.jsonl.tmp-" + live, "notes.tmp-abc"}));
#endif
}

// A stale temporary that is not a regular file was planted: it is moved aside whole (never
// followed, nothing it points to deleted), and the next save lands in the folder.
TEST_F(AtomicFileTest, SweepKeepsAsideAStaleTemporaryOfAnyOtherKindAndTheSaveStaysInTheFolder) {
  namespace fs = std::filesystem;
  // The very name the next save will use for its temporary, so an entry left in place would be in
  // its way or lead it elsewhere.
  const std::string temporary = "Persist Tolvera.tmp-" + std::to_string(::getpid());
  sd_test::TempDataFolder outside;
  outside.write("target", "not the game's");
  const std::vector<std::pair<const char*, std::function<void()>>> plants = {
      {"a dangling link", [&] { fs::create_symlink(outside.file("new"), folder.file(temporary)); }},
      {"a link to a file outside", [&] { fs::create_symlink(outside.file("target"), folder.file(temporary)); }},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(folder.file(temporary).c_str(), 0644), 0); }},
      {"a folder", [&] { fs::create_directory(folder.file(temporary)); }},
  };
  for (const auto& [what, plant] : plants) {
    if (sd_test::hostLacksSpecialFile(what)) continue;
    SCOPED_TRACE(what);
    // Clears the previous case. For a link, remove_all deletes the link and not what it points to.
    for (const std::string& name : folder.entries()) fs::remove_all(folder.file(name));
    plant();
    // Moving an entry aside counts in the result as a removal does.
    EXPECT_EQ(engine::removeStaleTemporaries(folder.path()), 1);
    ASSERT_TRUE(engine::writeFileAtomically(folder.file("Persist Tolvera"), "new"));
    EXPECT_EQ(folder.read("Persist Tolvera"), "new");
    const std::vector<std::string> names = folder.entries();
    ASSERT_EQ(names.size(), 2u);
    // The saved file's name is a prefix of the other, so it sorts first and the entry set aside is
    // second.
    EXPECT_EQ(names[1].rfind(temporary + ".stale-", 0), 0u) << names[1];
    // Writing through the dangling link would have created "new" here.
    EXPECT_EQ(outside.entries(), std::vector<std::string>{"target"});
    EXPECT_EQ(outside.read("target"), "not the game's");
  }
}

// Keeps two files of the same name aside in quick succession; both copies must survive with their
// own content, and the original name ends up free.
TEST_F(AtomicFileTest, KeepAsideNeverReplacesAnEarlierCopy) {
  folder.write("f", "first");
  const engine::KeptAside a = engine::keepAside(folder.file("f"), "unreadable");
  folder.write("f", "second");
  const engine::KeptAside b = engine::keepAside(folder.file("f"), "unreadable");
  ASSERT_TRUE(a.result);
  ASSERT_TRUE(b.result);
  const std::string first = a.keptAs.filename().string();
  const std::string second = b.keptAs.filename().string();
  EXPECT_EQ(first.rfind("f.unreadable-", 0), 0u) << first;
  // Only the length is compared, since the time stamp differs from run to run.
  EXPECT_EQ(first.size(), std::string("f.unreadable-20250101T000000Z").size()) << first;
  // Within the same second the name gets a counter; across a second boundary a new stamp.
  EXPECT_TRUE(second == first + "-2" || (second.size() == first.size() && second != first)) << second;
  EXPECT_EQ(folder.read(first), "first");
  EXPECT_EQ(folder.read(second), "second");
  EXPECT_FALSE(folder.exists("f"));
}

// When the rename fails, the file has to stay under its own name with its content unchanged.
TEST_F(AtomicFileTest, KeepAsideReportsAFailedRename) {
  folder.write("f", "x");
  fileSystemCalls().rename = failingRename;
  callsUntilFailure = 1;
  failErrno = EACCES;
  const engine::KeptAside kept = engine::keepAside(folder.file("f"), "unreadable");
  EXPECT_FALSE(kept.result);
  EXPECT_EQ(folder.read("f"), "x");
}

// A file kept aside has its new name synced into the folder, or a power cut could bring the bad
// file back under its own name.
TEST_F(AtomicFileTest, KeepAsideSyncsTheFolder) {
  folder.write("f", "x");
  // Static so that the lambda below can use it without a capture; a lambda with captures could not
  // be stored as a plain function pointer.
  static std::vector<std::string> synced;
  synced.clear();
  fileSystemCalls().open = [](const char* path, int flags, mode_t mode) {
    // Opening with O_DIRECTORY marks the folder being opened for its sync; other opens pass
    // through unrecorded.
    if ((flags & O_DIRECTORY) != 0) synced.push_back(path);
    return realFileSystemCalls().open(path, flags, mode);
  };
  const engine::KeptAside kept = engine::keepAside(folder.file("f"), "unreadable");
  engine::resetFileSystemCalls();
  ASSERT_TRUE(kept.result) << kept.result.message;
  EXPECT_EQ(synced, std::vector<std::string>{folder.path().string()});
}

}  // namespace
