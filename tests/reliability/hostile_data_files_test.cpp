// Every file the game reads from the data folder, given what a hostile tester (or a broken disk)
// leaves there: each case must give a warning that names the file, keep a bad progress or
// settings file aside, go on with the defaults (or the nearest valid value) and never hang or
// read without bound.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "core/persist_data.h"
#include "core/settings_ranges.h"
#include "platform/services/event_lines.h"
#include "platform/services/local_sdk_backend.h"
#include "platform/services/remote_value.h"
#include "platform/services/settings_store.h"
#include "player/player_movement_controller.h"
#include "support/host_dependent.h"
#include "support/temp_data_folder.h"

namespace {

namespace fs = std::filesystem;
using sd_test::TempDataFolder;

// One file kind: where it lives, a good member, how to load it and sum up what was loaded.
struct FileKind {
  std::string name;
  std::string file;
  std::string key;
  std::string good;        // a valid value of `key`
  std::string outOfRange;  // a value outside its range
  // What load must return for each Result, as text so that an int and a float compare alike. For
  // remote values the nearest result equals the default, since a value outside the range falls
  // back to 3.4 instead of being clamped.
  std::string goodResult, defaultResult, nearestResult;
  // The loader's size limit. The over-the-cap case pads a valid object with this many spaces, so
  // the file exceeds the limit by the object's length and only its size is wrong.
  std::size_t cap;
  bool keptAside;          // a bad file is moved aside (the game writes it)
  std::function<std::string(const TempDataFolder&)> load;
};

// An out-of-range 2147483647 becomes level 1000000 and a HapticMode of 5 becomes 1. The settings
// default of -1 is the fallback passed to getInt, so seeing it shows that no value was taken from
// the file.
std::vector<FileKind> fileKinds() {
  return {
      {"progress", "Persist Tolvera", "CurrentLevel", "7", "2147483647", "7", "1", "1000000",
       PersistData::kFileLimit, true,
       [](const TempDataFolder&) {
         // Instance() would otherwise hand back the object loaded for an earlier case. The folder
         // is not passed on here, so PersistData has to find the live one by itself.
         PersistData::DropInstance();
         return std::to_string(PersistData::Instance().CurrentLevel);
       }},
      {"settings", "settings.json", "HapticMode", "0", "5", "0", "-1", "1", engine::SettingsStore::kFileLimit, true,
       [](const TempDataFolder& folder) {
         registerSettingsRanges();
         engine::SettingsStore store(folder.file("settings.json"));
         return std::to_string(store.getInt("HapticMode", -1));
       }},
      {"remote values", "remote_config.json", "PaintSwerveSlowMultiplier", "2", "0", "2", "3.4", "3.4",
       engine::LocalSdkBackend::kRemoteConfigLimit, false,
       [](const TempDataFolder& folder) {
         engine::LocalSdkBackend backend(folder.path());
         const float value = engine::remoteFloatInRange(backend, "PaintSwerveSlowMultiplier", 3.4f,
                                                        PlayerMovementController::kMinPaintSlowMultiplier,
                                                        PlayerMovementController::kMaxPaintSlowMultiplier);
         std::string text = std::to_string(value);
         // to_string gives six decimals: 3.400000 is cut to 3.4, and 2.000000 to "2.", whose point
         // the next line drops.
         text.erase(text.find_last_not_of('0') + 1);
         if (text.back() == '.') text.pop_back();
         return text;
       }},
  };
}

enum class Result { Good, Default, Nearest };

// How a case lays out the entry: bytes written, or a special entry made in its place.
struct Case {
  std::string name;
  // Returns void because the FIFO case uses ASSERT_EQ, which needs that; a failed one leaves only
  // this function, not the test.
  std::function<void(const FileKind&, const TempDataFolder&)> make;
  Result result;
  bool warns;
  const char* problem;  // part of the warning ("" for any)
};

void write(const TempDataFolder& folder, const FileKind& kind, const std::string& bytes) { folder.write(kind.file, bytes); }
std::string member(const FileKind& k, const std::string& value) { return "\"" + k.key + "\":" + value; }

std::vector<Case> cases() {
  using K = const FileKind&;
  using F = const TempDataFolder&;
  // The bit flip swaps the closing brace, 0x7d, for 0x7c, which differs in the lowest bit. 1e400
  // is beyond a double's maximum of about 1.8e308, yet the good member beside it must still load.
  // The looping symlink names itself, so following it reaches no file. A plain open of a FIFO can
  // block until a writer appears, and /dev/zero has no end, so a loader that treated either as a
  // regular file could hang or read on.
  return {
      {"good", [](K k, F f) { write(f, k, "{" + member(k, k.good) + "}"); }, Result::Good, false, ""},
      {"byte-order mark", [](K k, F f) { write(f, k, "\xEF\xBB\xBF{" + member(k, k.good) + "}"); }, Result::Good, false, ""},
      {"duplicate key, last wins", [](K k, F f) { write(f, k, "{" + member(k, "\"x\"") + "," + member(k, k.good) + "}"); },
       Result::Good, false, ""},
      {"0 bytes", [](K k, F f) { write(f, k, ""); }, Result::Default, true, "empty"},
      {"NULs", [](K k, F f) { write(f, k, std::string(64, '\0')); }, Result::Default, true, "NUL byte"},
      {"truncated", [](K k, F f) { write(f, k, "{" + member(k, k.good)); }, Result::Default, true, "not valid JSON"},
      {"bit flip", [](K k, F f) { write(f, k, "{" + member(k, k.good) + "\x7c"); }, Result::Default, true, "not valid JSON"},
      {"wrong type", [](K k, F f) { write(f, k, "{" + member(k, "\"seven\"") + "}"); }, Result::Default, true, "found a string"},
      {"overflowing number beside a good one",
       [](K k, F f) { write(f, k, "{" + member(k, k.good) + ",\"Money\":1e400}"); }, Result::Good, true, "1e400"},
      {"out of range", [](K k, F f) { write(f, k, "{" + member(k, k.outOfRange) + "}"); }, Result::Nearest, true, "range"},
      {"a folder", [](K k, F f) { fs::create_directory(f.file(k.file)); }, Result::Default, true, "a folder"},
      {"a FIFO", [](K k, F f) { ASSERT_EQ(::mkfifo(f.file(k.file).c_str(), 0644), 0); }, Result::Default, true, "a FIFO"},
      {"a symlink loop", [](K k, F f) { fs::create_symlink(k.file, f.file(k.file)); }, Result::Default, true,
       "symbolic links"},
      {"a symlink to a device", [](K k, F f) { fs::create_symlink("/dev/zero", f.file(k.file)); }, Result::Default, true,
       "a character device"},
      {"over the size cap",
       [](K k, F f) { write(f, k, "{" + member(k, k.good) + "}" + std::string(k.cap, ' ')); }, Result::Default, true,
       "larger than"},
  };
}

// Turns "0 bytes" into 0_bytes. The cast is needed because isalnum is undefined for a negative
// char other than EOF.
std::string readableName(std::string text) {
  for (char& c : text)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return text;
}

TEST(HostileDataFiles, EachFileKindTakesEachCaseWithAWarningAndLosesNothing) {
  for (const FileKind& kind : fileKinds()) {
    for (const Case& c : cases()) {
      if (sd_test::hostLacksSpecialFile(c.name)) continue;
      SCOPED_TRACE(kind.name + ": " + c.name);
      TempDataFolder folder;
      c.make(kind, folder);
      const std::string loaded = kind.load(folder);
      const std::string expected =
          c.result == Result::Good ? kind.goodResult : c.result == Result::Nearest ? kind.nearestResult : kind.defaultResult;
      EXPECT_EQ(loaded, expected);
      const std::vector<std::string> warnings = folder.warnings();
      if (!c.warns) {
        // The streamed front() runs only when the check fails, that is when there is a warning to
        // show.
        EXPECT_TRUE(warnings.empty()) << warnings.front();
        continue;
      }
      ASSERT_FALSE(warnings.empty());
      const std::string& warning = warnings.front();
      // A remote value out of range is expected to be reported by its key; the other warnings have
      // to name the file.
      const std::string named = kind.keptAside || c.result != Result::Nearest ? kind.file : kind.key;
      EXPECT_NE(warning.find(named), std::string::npos) << warning;
      EXPECT_NE(warning.find(c.problem), std::string::npos) << warning;
      std::vector<std::string> kept;
      for (const std::string& name : folder.entries())
        if (name.rfind(kind.file + ".unreadable-", 0) == 0) kept.push_back(name);
      // Kinds that are kept aside must leave exactly one copy after a warning, even when the value
      // loaded was good or clamped; remote values leave none.
      EXPECT_EQ(kept.size(), kind.keptAside ? 1u : 0u) << readableName(c.name);
    }
  }
}

// events.jsonl is only appended to: a torn last line is closed first, and anything that is not a
// regular file is refused at once (the event is reported lost, the game goes on).
TEST(HostileDataFiles, EventsAreAppendedOnLinesOfTheirOwnOrRefusedAtOnce) {
  {
    TempDataFolder folder;
    folder.write("events.jsonl", "{\"event\":\"level_started\",\"lev");
    engine::LocalSdkBackend backend(folder.path());
    backend.initialize();
    backend.levelStarted(2);
    // The newline after the torn text is the one added to close it, so the fragment does not spoil
    // the next event. initialize() and levelStarted() then add one line each.
    EXPECT_EQ(folder.read("events.jsonl"),
              "{\"event\":\"level_started\",\"lev\n{\"event\":\"analytics_initialized\"}\n"
              "{\"event\":\"level_started\",\"level\":2}\n");
    const engine::EventLines lines = engine::readEventLines(folder.read("events.jsonl"), "events.jsonl");
    EXPECT_EQ(lines.events.size(), 2u);
    ASSERT_EQ(lines.skipped.size(), 1u);
    EXPECT_NE(lines.skipped[0].find("events.jsonl:1: a torn line, skipped"), std::string::npos) << lines.skipped[0];
  }
  // The first member does double duty: it is the name given to the host check and the text the
  // warning must contain. /dev/null would accept a write and drop it, so a successful write alone
  // would not reveal the loss.
  const std::vector<std::pair<std::string, std::function<void(const fs::path&)>>> special = {
      {"directory", [](const fs::path& p) { fs::create_directory(p); }},
      {"a FIFO", [](const fs::path& p) { ASSERT_EQ(::mkfifo(p.c_str(), 0644), 0); }},
      {"a character device", [](const fs::path& p) { fs::create_symlink("/dev/null", p); }},
      {"symbolic links", [](const fs::path& p) { fs::create_symlink(p.filename(), p); }},
  };
  for (const auto& [what, make] : special) {
    if (sd_test::hostLacksSpecialFile(what)) continue;
    SCOPED_TRACE(what);
    TempDataFolder folder;
    make(folder.file("events.jsonl"));
    engine::LocalSdkBackend backend(folder.path());
    backend.initialize();
    ASSERT_EQ(folder.warnings().size(), 1u);
    EXPECT_NE(folder.warnings()[0].find(what), std::string::npos) << folder.warnings()[0];
    EXPECT_NE(folder.warnings()[0].find("is lost"), std::string::npos) << folder.warnings()[0];
    // The event stays in the backend's own list although the file refused it; initialize() makes
    // one event, hence one warning and one line.
    EXPECT_EQ(backend.eventLines().size(), 1u);
  }
}

}  // namespace
