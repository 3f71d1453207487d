// The files of the asset folder and the input traces, given what a hostile tester leaves in their
// place: each is refused at once (no hang, no unbounded read) with a message naming the file, and
// for level data --validate and a game start say the same first line and exit 1.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "app_fixture.h"
#include "support/host_dependent.h"
#include "support/temp_data_folder.h"

namespace {

namespace fs = std::filesystem;

// Pairs a maker that puts one kind of damage at a given path with the text its refusal must hold.
// Both tests below run over the same list, so a maker has to work on any path, whether or not
// something is there already.
struct Entry {
  const char* name;
  std::function<void(const fs::path&)> make;
  const char* says;  // part of the first message
};

// The old entry is removed first, so the bytes go into a new regular file and not through a link
// that stood there. Binary mode keeps them as given, and the temporary stream closes at the end of
// the statement, before the app reads the file.
void writeBytes(const fs::path& file, const std::string& bytes) {
  fs::remove(file);
  std::ofstream(file, std::ios::binary) << bytes;
}

// Each maker clears the name before it creates anything, because mkfifo and create_symlink fail on
// a taken name; fs::remove on a missing file is no error. The looping link points at its own file
// name, which resolves in its own folder and so leads back to itself. The oversized file is "{}"
// plus 16777217 spaces, 16777219 bytes of well-formed JSON, so that its size is what gets it
// refused and not its syntax.
std::vector<Entry> entries() {
  return {
      {"0 bytes", [](const fs::path& f) { writeBytes(f, ""); }, ""},
      {"NULs", [](const fs::path& f) { writeBytes(f, std::string(32, '\0')); }, ""},
      {"truncated", [](const fs::path& f) { writeBytes(f, "{\"asset\": {"); }, ""},
      {"duplicate keys", [](const fs::path& f) { writeBytes(f, "{\"a\": 1, \"a\": 2}"); }, "duplicate key"},
      {"a folder", [](const fs::path& f) { fs::remove(f); fs::create_directory(f); }, "folder"},
      {"a FIFO", [](const fs::path& f) { fs::remove(f); ASSERT_EQ(::mkfifo(f.c_str(), 0644), 0); }, "a FIFO"},
      {"a symlink to a device", [](const fs::path& f) { fs::remove(f); fs::create_symlink("/dev/zero", f); }, "a character device"},
      {"a symlink loop", [](const fs::path& f) { fs::remove(f); fs::create_symlink(f.filename(), f); }, "symbolic links"},
      {"over the size cap", [](const fs::path& f) { writeBytes(f, "{}" + std::string((16u << 20) + 1, ' ')); }, "larger than"},
  };
}

std::string firstLine(const std::string& text) { return text.substr(0, text.find('\n')); }

// The parameter is a file's path relative to the asset root.
class HostileLevelFiles : public testing::TestWithParam<const char*> {};

TEST_P(HostileLevelFiles, AreRefusedAlikeByValidateAndTheStart) {
  const char* file = GetParam();
  {
    for (const Entry& e : entries()) {
      if (sd_test::hostLacksSpecialFile(e.name)) continue;
      SCOPED_TRACE(std::string(file) + ": " + e.name);
      // A new copy for each entry keeps one entry's damage out of the next. It must outlive both
      // runs below, which have to see the same damaged file.
      sd_test::AssetCopy assets;
      e.make(assets.root() / file);
      const sd_test::AppOutcome validated = sd_test::runApp({"--validate"});
      sd_test::TempDataFolder data;
      const sd_test::AppOutcome started = sd_test::runApp({"--headless", "--frames", "2", "--data-dir", data.path().string()});
      EXPECT_EQ(validated.code, 1);
      EXPECT_EQ(started.code, 1);
      bool named = false;
      std::string lines = validated.err;
      // Walks the error output line by line. Adding 1 steps over the newline, so a blank line
      // still moves on: with "ab\ncd" the position goes 0, 3, 6 and the loop ends past the 5
      // characters.
      for (std::size_t at = 0; at < lines.size();) {
        const std::string line = firstLine(lines.substr(at));
        // In the file's own line, or in the line of the file that refers to it.
        const bool here = line.rfind(std::string(file) + ":", 0) == 0 || line.find("\"" + std::string(file) + "\"") != std::string::npos;
        // The file and the expected words must stand in the same line; found in two different
        // lines they do not count.
        named = named || (here && line.find(e.says) != std::string::npos);
        at += line.size() + 1;
      }
      EXPECT_TRUE(named) << validated.err;
      // The first lines must agree even when the line that names the file comes later in the
      // output.
      EXPECT_EQ(firstLine(started.err), firstLine(validated.err));
      EXPECT_TRUE(data.entries().empty()) << "a refused start writes nothing";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileLevelFiles,
                         testing::Values("project/layers.json", "tuning/player_settings.json", "scenes/level_01.json"),
                         [](const testing::TestParamInfo<const char*>& info) {
                           // Test names may hold only letters, digits and underscores, so
                           // "project/layers.json" becomes "project_layers_json".
                           std::string name = info.param;
                           // The cast inside matters because isalnum is undefined for negative
                           // char values.
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(HostileTraceFiles, ATraceThatIsNoRegularFileIsRefusedAtOnce) {
  for (const Entry& e : entries()) {
    const std::string name = e.name;
    if (name == "over the size cap" || name == "duplicate keys") continue;  // 256 MiB; keys mean nothing in a trace
    if (sd_test::hostLacksSpecialFile(name)) continue;
    SCOPED_TRACE(name);
    sd_test::TempDataFolder data;
    // The trace lies beside the run's data folder, not in it, so the last check can tell that the
    // refused run never created "run".
    const fs::path trace = data.path() / "run.trace";
    e.make(trace);
    const sd_test::AppOutcome o = sd_test::runApp({"--headless", "--replay", trace.string(), "--data-dir", (data.path() / "run").string()});
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find(trace.string()), std::string::npos) << o.err;
    EXPECT_NE(o.err.find(e.says), std::string::npos) << o.err;
    EXPECT_FALSE(fs::exists(data.path() / "run"));
  }
}

}  // namespace
