/*
 * Runs engine::DataFolder against real directories: how the default path comes from the
 * environment, what set() does to a folder before accepting it, and what problem() says after a
 * refusal. The chosen folder is state of the whole process, so a test that needs a fresh choice
 * calls reset() before the next get() or set(). ScopedEnv and the replaced file system call also
 * change the whole process and must be undone before another test runs.
 */
#include "platform/services/data_folder.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <fstream>
#include <optional>
#include <vector>
#include <string>

#include "platform/services/file_system_calls.h"
#include "support/host_dependent.h"
#include "support/temp_data_folder.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied before the variable changes, because setenv or unsetenv may
    // invalidate the pointer getenv returned.
    if (const char* old = ::getenv(name)) old_ = old;
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }
  ~ScopedEnv() {
    // An empty optional means the variable was unset, which differs from set to "": the first is
    // removed again, the second gets its empty value back.
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive this object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFolderTest, DefaultPathFollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // A trailing slash adds no second separator. Unset, empty and relative XDG values all fall back
  // to HOME: "relative/dir" with "/home/p" gives a path under /home/p/.local/share.
  const Case cases[] = {
      {"/data/xdg", "/home/p", "/data/xdg/TolveraStudio/SwatchDash"},
      {"/data/xdg/", "/home/p", "/data/xdg/TolveraStudio/SwatchDash"},
      {nullptr, "/home/p", "/home/p/.local/share/TolveraStudio/SwatchDash"},
      {"", "/home/p", "/home/p/.local/share/TolveraStudio/SwatchDash"},
      {"relative/dir", "/home/p", "/home/p/.local/share/TolveraStudio/SwatchDash"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.xdg ? c.xdg : "(unset)");
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(engine::DataFolder::defaultPath().string(), c.expected);
  }
}

TEST(DataFolderTest, SetCreatesTheFolderAndDropsTrailingSeparators) {
  sd_test::TempDataFolder temp;
  const fs::path nested = temp.path() / "a" / "b";
  // Neither "a" nor "b" exists yet, so set() has to make both levels. As an fs::path, "b//" would
  // compare unequal to "b", so the get() check below fails if the separators stay.
  ASSERT_TRUE(engine::DataFolder::set(nested.string() + "//"));
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_EQ(engine::DataFolder::get(), nested);
}

TEST(DataFolderTest, GetWithoutSetUsesTheDefaultFolder) {
  sd_test::TempDataFolder temp;
  ScopedEnv xdg("XDG_DATA_HOME", temp.path().c_str());
  // With no folder chosen, get() must work out the default itself, and create it too. The variable
  // is already set by then, so this lands inside the temporary folder.
  engine::DataFolder::reset();
  EXPECT_EQ(engine::DataFolder::get(), temp.path() / "TolveraStudio" / "SwatchDash");
  EXPECT_TRUE(fs::is_directory(engine::DataFolder::get()));
}

TEST(DataFolderTest, SetSweepsStaleTemporaries) {
  sd_test::TempDataFolder temp;
  temp.write("Persist Tolvera.tmp-999999999", "half");
  ASSERT_TRUE(engine::DataFolder::set(temp.path()));
  EXPECT_FALSE(temp.exists("Persist Tolvera.tmp-999999999"));
}

TEST(DataFolderTest, FolderThatCannotBeCreatedIsReported) {
  sd_test::TempDataFolder temp;
  // A regular file occupies the wanted path, so creating a directory there fails whatever rights
  // the test runs with.
  temp.write("file", "x");
  EXPECT_FALSE(engine::DataFolder::set(temp.file("file")));
  EXPECT_EQ(engine::DataFolder::problem().rfind("it could not be created: ", 0), 0u) << engine::DataFolder::problem();
  EXPECT_TRUE(temp.errors().empty()) << "the caller says it, in one line naming the folder";
}

// Another game holding the folder: a second open of the lock file with its own flock, as a
// second process has. The folder is refused and nothing in it is touched, not even a stale
// temporary; once the holder is gone (its lock file stays, with its pid), the folder is free.
TEST(DataFolderTest, AFolderHeldByAnotherGameIsRefusedUntouchedAndAStaleLockNeverBlocks) {
#ifndef __EMSCRIPTEN__
  sd_test::TempDataFolder temp;
  const fs::path folder = temp.path() / "held";
  ASSERT_TRUE(engine::DataFolder::set(folder));
  // Gives up the lock taken by set() while the lock file stays, so the open below needs no
  // O_CREAT.
  engine::DataFolder::reset();
  const fs::path lock = folder / engine::DataFolder::kLockFileName;
  const int holder = ::open(lock.c_str(), O_RDWR | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  // A flock belongs to the open file, not the process, so this descriptor conflicts with the one
  // set() opens later. LOCK_NB makes a lock still held fail here instead of hanging the test.
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  // The write below replaces just five bytes; a longer old text such as "123456\n" would leave
  // "6\n" behind the new pid.
  ASSERT_EQ(::ftruncate(holder, 0), 0);
  ASSERT_EQ(::pwrite(holder, "4242\n", 5, 0), 5);
  { std::ofstream(folder / "Persist Tolvera.tmp-999999999") << "half"; }

  EXPECT_FALSE(engine::DataFolder::set(folder));
  EXPECT_EQ(engine::DataFolder::problem(),
            "it is in use by another game (process 4242); close it first, or pick another folder with --data-dir");
  EXPECT_TRUE(fs::exists(folder / "Persist Tolvera.tmp-999999999")) << "the sweep did not run";
  EXPECT_TRUE(temp.warnings().empty() && temp.errors().empty());

  ::close(holder);  // the holder is gone; its file and pid stay behind
  // The file still says 4242, but closing the descriptor released the flock: the lock decides, not
  // the text. Success also clears the earlier problem().
  EXPECT_TRUE(engine::DataFolder::set(folder)) << engine::DataFolder::problem();
  EXPECT_TRUE(engine::DataFolder::problem().empty());
  EXPECT_FALSE(fs::exists(folder / "Persist Tolvera.tmp-999999999"));
#endif
}

// A link (to a file outside) or a folder under the lock's name is kept aside, never followed.
TEST(DataFolderTest, ALockFileThatIsNotAFileIsKeptAside) {
  SD_HOST_DEPENDENT("the web build takes no folder lock: a page is one process");
  sd_test::TempDataFolder temp;
  const fs::path folder = temp.path() / "planted";
  const fs::path outside = temp.path() / "outside";
  fs::create_directory(folder);
  { std::ofstream(outside) << "kept"; }
  fs::create_symlink(outside, folder / engine::DataFolder::kLockFileName);
  ASSERT_TRUE(engine::DataFolder::set(folder)) << engine::DataFolder::problem();
  // symlink_status looks at the name itself; a check that follows links would also pass with the
  // planted link still there.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder / engine::DataFolder::kLockFileName)));
  ASSERT_EQ(temp.warnings().size(), 1u);
  EXPECT_NE(temp.warnings()[0].find("a symbolic link"), std::string::npos) << temp.warnings()[0];
  std::ifstream in(outside);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "kept");
}

// Every folder the set made is in its parent for good: the parent is synced after each.
TEST(DataFolderTest, NewFoldersAreSyncedIntoTheirParents) {
  sd_test::TempDataFolder temp;
  // Static, so the lambda can use it without a capture; cleared because it outlives a single run
  // of the test.
  static std::vector<std::string> synced;
  synced.clear();
  engine::fileSystemCalls().open = [](const char* path, int flags, mode_t mode) {
    if ((flags & O_DIRECTORY) != 0) synced.push_back(path);
    return engine::realFileSystemCalls().open(path, flags, mode);
  };
  ASSERT_TRUE(engine::DataFolder::set(temp.path() / "a" / "b"));
  engine::resetFileSystemCalls();
  // Making "a" syncs the temporary folder, then making "b" syncs "a". The temporary folder already
  // existed, so its own parent is not in the list.
  EXPECT_EQ(synced, (std::vector<std::string>{temp.path().string(), (temp.path() / "a").string()}));
}

}  // namespace
