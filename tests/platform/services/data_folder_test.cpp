/*
 * Checks how the folder for saved data is chosen from the environment, created, swept of old
 * temporaries and reported when it cannot be made. The chosen folder is shared by the whole
 * process, so the test of the default path must first forget any earlier choice. Environment
 * variables are changed only through a scope guard, which puts them back even when a test stops
 * early.
 */
#include "platform/services/data_folder.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "support/temp_data_folder.h"

namespace {

namespace fs = std::filesystem;

// Sets or clears an environment variable for one scope.
class ScopedEnv {
 public:
  // The old value is copied before the change, since setenv may invalidate the pointer getenv
  // returned. A null value removes the variable, while "" sets it to empty.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    if (const char* old = ::getenv(name)) old_ = old;
    if (value == nullptr) {
      ::unsetenv(name);
    } else {
      ::setenv(name, value, 1);
    }
  }
  // A variable that was not set before is removed again, not left empty.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(DataFolderTest, DefaultPathFollowsXdgDataHomeThenHome) {
  struct Case {
    const char* xdg;
    const char* home;
    const char* expected;
  };
  // An empty or relative XDG_DATA_HOME is ignored and the path falls back to .local/share under
  // HOME. A trailing slash makes no difference.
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
  // Both a and b are missing and must be created. As paths, "b//" and "b" compare unequal, so the
  // separators must really be dropped.
  ASSERT_TRUE(engine::DataFolder::set(nested.string() + "//"));
  EXPECT_TRUE(fs::is_directory(nested));
  EXPECT_EQ(engine::DataFolder::get(), nested);
}

TEST(DataFolderTest, GetWithoutSetUsesTheDefaultFolder) {
  sd_test::TempDataFolder temp;
  // Must come before get, or the default folder would be created in the user's real data
  // directory.
  ScopedEnv xdg("XDG_DATA_HOME", temp.path().c_str());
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
  temp.write("file", "x");
  // A regular file already has this name, so no folder can be created there.
  EXPECT_FALSE(engine::DataFolder::set(temp.file("file")));
  ASSERT_EQ(temp.errors().size(), 1u);
  EXPECT_NE(temp.errors()[0].find(temp.file("file").string()), std::string::npos) << temp.errors()[0];
}

}  // namespace
