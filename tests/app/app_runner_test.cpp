// The program as scripts use it: exit codes, messages, and what a headless run leaves in the data
// folder. Most cases call the run function in this process; one runs the built program itself.
#include "app/runners/app_runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/data/asset_root.h"
#include "platform/services/data_folder.h"
#include "platform/services/event_lines.h"
#include "support/host_dependent.h"
#include "support/temp_data_folder.h"
#include "source_tree.h"

namespace {

namespace fs = std::filesystem;
using app::AppRunner;
using Args = std::vector<std::string>;
using sd_test::TempDataFolder;

struct Outcome {
  int code = -1;
  std::string out;
  std::string err;
};

// Both streams are strings, so a case can compare the program's output and messages exactly
// without touching the test's own stdout and stderr.
Outcome run(const Args& args) {
  std::ostringstream out, err;
  Outcome o;
  o.code = AppRunner::run(args, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

// Arguments for a run that ends after `frames` frames and saves in the test's own folder. Passing
// the same `data` twice therefore plays a second session on the first one's save.
Args headless(const TempDataFolder& data, int frames = 30) {
  return {"--headless", "--frames", std::to_string(frames), "--data-dir", data.path().string()};
}

// Cuts off a leading UTF-8 byte order mark (three bytes) before parsing, so a save with the mark
// and one without it read alike.
nlohmann::json progress(const TempDataFolder& data) {
  std::string text = data.read("Persist Tolvera");
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return nlohmann::json::parse(text);
}

// A line the reader had to skip is reported as a failure of the calling test, but it does not end
// the test: the readable events are still returned.
std::vector<nlohmann::json> events(const TempDataFolder& data) {
  const engine::EventLines lines = engine::readEventLines(data.read("events.jsonl"), "events.jsonl");
  for (const std::string& torn : lines.skipped) ADD_FAILURE() << torn;
  return lines.events;
}

int countLevelStarted(const TempDataFolder& data, int level) {
  int n = 0;
  // The event name is compared first because `e` is const, and looking up a missing key in a const
  // JSON object is undefined; && keeps the level lookup away from events of other kinds.
  for (const auto& e : events(data))
    if (e["event"] == "level_started" && e["level"] == level) ++n;
  return n;
}

TEST(AppRunner, HelpPrintsTheUsageAndSucceeds) {
  const Outcome o = run({"--help"});
  EXPECT_EQ(o.code, 0);
  EXPECT_NE(o.out.find(app::CommandLine::usageLine()), std::string::npos);
  EXPECT_EQ(o.err, "");
}

TEST(AppRunner, UsageErrorsExitTwoWithTheUsageLineOnStderr) {
  // Three ways to get the command line wrong: an unknown option, an option without its value, and
  // a value that is not a number.
  for (const Args& args : {Args{"--bogus"}, Args{"--headless", "--frames"}, Args{"--headless", "--frames", "ten"}}) {
    SCOPED_TRACE(args.back());
    const Outcome o = run(args);
    EXPECT_EQ(o.code, 2);
    EXPECT_EQ(o.out, "");
    // rfind with position 0 can match only at the very start, so this is a prefix test; the same
    // idiom is used throughout these tests.
    EXPECT_EQ(o.err.rfind("swatch-dash: ", 0), 0u) << o.err;
    EXPECT_NE(o.err.find(app::CommandLine::usageLine()), std::string::npos);
  }
}

TEST(AppRunner, AFramesRunRecordsItsIdleTraceAndReplaysIt) {
  TempDataFolder data;
  const std::string trace = (data.path() / "t.txt").string();
  Args args = headless(data, 12);
  args.insert(args.end(), {"--record", trace});
  ASSERT_EQ(run(args).code, 0);
  const std::string text = data.read("t.txt");
  // The header's command leaves out --data-dir and --record. The replay below can therefore name a
  // different folder, and it needs no --frames because the trace says how long the run was.
  EXPECT_EQ(text.rfind("swatch-dash-trace 2 seed=1 command=--headless --frames 12\nstart progress {\"CurrentLevel\":1,", 0), 0u) << text;
  // Settings and remote values are empty objects here because the data folder was new when the
  // recording began.
  EXPECT_NE(text.find("\nstart settings {}\nstart remote {}\nstart level-data "), std::string::npos) << text;
  EXPECT_NE(text.find("\n12 - 0 0 0 0\nend 12\n"), std::string::npos) << text;
  const Outcome replayed = run({"--headless", "--replay", trace, "--data-dir", (data.path() / "again").string()});
  EXPECT_EQ(replayed.code, 0) << replayed.err;
  EXPECT_TRUE(fs::exists(data.path() / "again" / "Persist Tolvera"));
}

TEST(AppRunner, FirstHeadlessRunRecordsTheFirstLevelAndReportsItsStartOnce) {
  TempDataFolder data;
  const Outcome o = run(headless(data));
  ASSERT_EQ(o.code, 0) << o.err;
  const nlohmann::json saved = progress(data);
  // Scene index 2 holds level 1, so the two stored numbers differ by one on a first run.
  EXPECT_EQ(saved["LastSceneIndex"], 2);
  EXPECT_EQ(saved["CurrentLevel"], 1);
  EXPECT_EQ(countLevelStarted(data, 1), 1);
  EXPECT_EQ(events(data).size(), 2u);  // level_started and analytics_initialized
  // This flag is what makes the start a one-time report: it is stored by the first run and found
  // by the second.
  EXPECT_EQ(nlohmann::json::parse(data.read("settings.json")), nlohmann::json({{"1_LevelStart", 1}}));

  // The same folder again: the stored flag holds back level_started, so the event file grows only
  // from 2 lines to 3.
  const Outcome again = run(headless(data));
  ASSERT_EQ(again.code, 0) << again.err;
  EXPECT_EQ(countLevelStarted(data, 1), 1);
  EXPECT_EQ(events(data).size(), 3u);  // only analytics again
}

TEST(AppRunner, AFileWithOnlySomeKeysKeepsThemAndFillsInTheRest) {
  TempDataFolder data;
  data.write("Persist Tolvera", R"({"Money":250})");
  const Outcome o = run(headless(data));
  ASSERT_EQ(o.code, 0) << o.err;
  const nlohmann::json saved = progress(data);
  EXPECT_EQ(saved["Money"], 250);
  EXPECT_EQ(saved["CurrentLevel"], 1);
  EXPECT_EQ(saved["LastSceneIndex"], 2);
  // One key came from the file and the other 23 were filled in. A field added to or dropped from
  // the save changes this number.
  EXPECT_EQ(saved.size(), 24u);
}

TEST(AppRunner, AGarbageProgressFileDoesNotStopTheRunAndIsKeptUnderANewName) {
  TempDataFolder data;
  const std::string garbage = "\x01\x02 this is not JSON {{{";
  data.write("Persist Tolvera", garbage);
  const Outcome o = run(headless(data));
  ASSERT_EQ(o.code, 0) << o.err;
  // progress() parses the file, so this also shows that a readable save now stands under the usual
  // name.
  EXPECT_EQ(progress(data)["LastSceneIndex"], 2);
  std::vector<std::string> kept;
  // The part after the prefix is not fixed, so the kept file is searched for by its beginning;
  // exactly one may exist, with the old bytes unchanged.
  for (const std::string& name : data.entries())
    if (name.rfind("Persist Tolvera.unreadable-", 0) == 0) kept.push_back(name);
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(data.read(kept[0]), garbage);
  EXPECT_EQ(countLevelStarted(data, 1), 1);
}

// A headless run without --data-dir never touches the player's save: it plays in a fresh
// temporary folder, says where, and removes it at the end unless --keep-data-dir is given.
TEST(AppRunner, AHeadlessRunWithoutADataDirLeavesThePlayersSaveAlone) {
  // `player` stands in for the user's data home and `scratch` for the temporary folder, so each
  // can be checked for what the run left there.
  TempDataFolder player;
  TempDataFolder scratch;
  const std::string save = R"({"CurrentLevel":2,"Money":35.0})";
  fs::create_directories(player.path() / "TolveraStudio" / "SwatchDash");
  player.write("TolveraStudio/SwatchDash/Persist Tolvera", save);
  const char* oldXdg = std::getenv("XDG_DATA_HOME");
  const char* oldTmp = std::getenv("TMPDIR");
  // The values are copied because setenv may invalidate what getenv returned. From here on oldXdg
  // and oldTmp only tell whether the variable was set at all.
  const std::string keptXdg = oldXdg ? oldXdg : "";
  const std::string keptTmp = oldTmp ? oldTmp : "";
  ::setenv("XDG_DATA_HOME", player.path().c_str(), 1);
  ::setenv("TMPDIR", scratch.path().c_str(), 1);
  // The removing run must come first: the folder left by the keeping run would still be in
  // `scratch` and spoil the count of 0.
  for (const bool keep : {false, true}) {
    SCOPED_TRACE(keep ? "kept" : "removed");
    Args args = {"--headless", "--frames", "20"};
    if (keep) args.push_back("--keep-data-dir");
    const Outcome o = run(args);
    // An EXPECT and not an ASSERT, because an ASSERT would leave the test here and skip the lines
    // at the end that put both variables back.
    EXPECT_EQ(o.code, 0) << o.err;
    EXPECT_NE(o.err.find("no --data-dir: this run uses the fresh folder " + scratch.path().string() + "/swatch-dash-run-"),
              std::string::npos)
        << o.err;
    EXPECT_EQ(player.read("TolveraStudio/SwatchDash/Persist Tolvera"), save);
    EXPECT_EQ(player.entries(), std::vector<std::string>{"TolveraStudio"});
    const std::vector<std::string> left = scratch.entries();
    EXPECT_EQ(left.size(), keep ? 1u : 0u);
    // The size check above does not stop the test, so left[0] needs its own guard against an empty
    // list.
    if (keep && !left.empty()) {
      EXPECT_TRUE(scratch.exists(left[0] + "/Persist Tolvera"));
    }
  }
  oldXdg ? ::setenv("XDG_DATA_HOME", keptXdg.c_str(), 1) : ::unsetenv("XDG_DATA_HOME");
  oldTmp ? ::setenv("TMPDIR", keptTmp.c_str(), 1) : ::unsetenv("TMPDIR");
  // Keeping the folder has a meaning only for the temporary one, so together with --data-dir the
  // option is a usage error.
  EXPECT_EQ(run({"--headless", "--frames", "1", "--keep-data-dir", "--data-dir", "x"}).code, 2);
}

// The real game started with a FIFO or a link to a device in place of each data file: it does
// not hang or read without bound; it starts, plays and saves, keeping aside the entries of the
// files it writes (progress, settings, events) and leaving the remote values where they are.
TEST(AppRunner, SpecialFilesInTheDataFolderDoNotStopTheGame) {
  SD_HOST_DEPENDENT("FIFOs and device links of the host's file system");
  for (const char* file : {"Persist Tolvera", "settings.json", "remote_config.json", "events.jsonl"}) {
    for (const bool fifo : {true, false}) {
      SCOPED_TRACE(std::string(file) + (fifo ? " as a FIFO" : " as a link to /dev/zero"));
      // A new folder for each of the eight combinations, so one special file cannot affect the
      // check of another.
      TempDataFolder data;
      if (fifo) {
        ASSERT_EQ(::mkfifo(data.file(file).c_str(), 0644), 0);
      } else {
        fs::create_symlink("/dev/zero", data.file(file));
      }
      const Outcome o = run(headless(data, 5));
      ASSERT_EQ(o.code, 0) << o.err;
      const bool written = std::string(file) != "remote_config.json";
      // is_regular_file follows links, so a link to /dev/zero counts as a device and not as a
      // file. It turns true only where the game moved the entry aside and wrote a real file, which
      // it does not do for the remote values.
      EXPECT_EQ(fs::is_regular_file(data.file(file)), written);
      EXPECT_EQ(progress(data)["LastSceneIndex"], 2);
      bool warned = false;
      // Other warnings are allowed; at least one has to name the file in question.
      for (const std::string& w : data.warnings()) warned = warned || w.find(file) != std::string::npos;
      EXPECT_TRUE(warned);
    }
  }
}

TEST(AppRunner, StaleTemporaryFilesAreSweptAtStart) {
  TempDataFolder data;
  data.write("Persist Tolvera.tmp-999999999", "half a save");
  // A single frame is enough, since the leftover has to go whether or not the run plays on.
  ASSERT_EQ(run(headless(data, 1)).code, 0);
  EXPECT_FALSE(data.exists("Persist Tolvera.tmp-999999999"));
}

TEST(AppRunner, WithoutADisplayARunFallsBackToHeadlessWithANotice) {
  TempDataFolder data;
  // No display to be had, whatever the machine running the tests has.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) ::unsetenv(name);
  // Neither --headless nor --frames is given, so the program has to choose the headless mode and
  // also come to an end by itself.
  const Outcome o = run({"--data-dir", data.path().string()});
  ASSERT_EQ(o.code, 0) << o.err;
  // Only the beginning and the end of the notice are pinned; the reason between them may vary with
  // the machine.
  EXPECT_EQ(o.err.rfind("swatch-dash: no "), 0u) << o.err;
  EXPECT_NE(o.err.find("; running headless\n"), std::string::npos) << o.err;
  EXPECT_EQ(std::count(o.err.begin(), o.err.end(), '\n'), 1) << "a one-line notice";
  EXPECT_EQ(progress(data)["LastSceneIndex"], 2);
}

// A copy of the level data with one file replaced, used through SD_ASSET_DIR.
class BrokenAssets {
 public:
  // The copy lies inside the test's data folder and this class deletes nothing, so `data` has to
  // outlive the object. The whole tree is copied first and one file is then overwritten, which
  // leaves that file as the sole difference from the real assets.
  BrokenAssets(const TempDataFolder& data, const std::string& file, const std::string& text) : root_(data.path() / "assets") {
    const char* real = std::getenv("SD_ASSET_DIR");
    fs::copy(real ? fs::path(real) : fs::path(SD_SOURCE_ASSET_DIR), root_, fs::copy_options::recursive);
    std::ofstream(root_ / file, std::ios::trunc) << text;
    // Saved before setenv replaces the value `real` points to.
    if (real) previous_ = real;
    ::setenv("SD_ASSET_DIR", root_.c_str(), 1);
  }
  ~BrokenAssets() {
    // An empty previous_ means that the variable was not set before, and then it is removed rather
    // than set to an empty string.
    if (previous_.empty())
      ::unsetenv("SD_ASSET_DIR");
    else
      ::setenv("SD_ASSET_DIR", previous_.c_str(), 1);
  }

 private:
  fs::path root_;
  std::string previous_;
};

TEST(AppRunner, AMalformedLevelIsARuntimeErrorNamingTheFileAndLosesNoProgress) {
  TempDataFolder data;
  data.write("Persist Tolvera", R"({"Money":250,"CurrentLevel":3})");
  // The text is valid JSON with a number where the name should be a string, so the error comes
  // from reading the scene and not from parsing the file.
  BrokenAssets assets(data, "scenes/level_01.json", "{\"scene\": {\"name\": \"Level 1\", \"objects\": [ {\"name\": 5} ]}}");
  const Outcome o = run(headless(data));
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("level_01.json"), std::string::npos) << o.err;
  // Compared byte for byte: a successful run would have filled in the missing keys, so a failed
  // one must not have written the save at all.
  EXPECT_EQ(data.read("Persist Tolvera"), R"({"Money":250,"CurrentLevel":3})");
}

TEST(AppRunner, AnUnusableDataFolderIsARuntimeError) {
  TempDataFolder data;
  // A regular file stands where the folder should be. The command line itself is well formed,
  // which is why the status is 1 and not the 2 of a usage error.
  data.write("plain-file", "x");
  const Outcome o = run({"--headless", "--frames", "1", "--data-dir", (data.path() / "plain-file").string()});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("cannot use the data folder"), std::string::npos) << o.err;
}

// A second game on a folder another game holds: one line naming the folder, status 1, and the
// holder's save stays as it was (the second game would otherwise write its own progress back).
TEST(AppRunner, ASecondGameOnAHeldFolderSaysSoAndTouchesNothing) {
#ifndef __EMSCRIPTEN__
  TempDataFolder data;
  data.write("Persist Tolvera", R"({"Money":250,"CurrentLevel":3})");
  engine::DataFolder::reset();  // this test's own hold on the folder (its pid stays in the file)
  // flock belongs to the open file and not to the process, so this second descriptor shuts out the
  // game's own attempt just as another process would. Without O_TRUNC the pid already in the file
  // survives, and the message checked below names it.
  const int holder = ::open(data.file(engine::DataFolder::kLockFileName).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);
  // Listed after the lock file was opened, so that file is in both lists and only what the refused
  // game adds or removes would show.
  const std::vector<std::string> before = data.entries();
  const Outcome o = run(headless(data, 5));
  ::close(holder);
  EXPECT_EQ(o.code, 1);
  EXPECT_EQ(o.err, "swatch-dash: cannot use the data folder \"" + data.path().string() +
                       "\": it is in use by another game (process " + std::to_string(::getpid()) + "); close it first, or pick another folder with --data-dir\n");
  EXPECT_EQ(data.entries(), before);
  EXPECT_EQ(data.read("Persist Tolvera"), R"({"Money":250,"CurrentLevel":3})");
#endif
}

// Settings flags read as the rules say: the integer 1 is true, any other integer false, and a
// flag with another value is no broken file. A "1_LevelStart" of 2 is not started yet: the game
// reports the start and stores 1; the other keys stay as they were.
TEST(AppRunner, AFlagWithAnotherIntegerReadsFalseAndKeepsTheFile) {
  TempDataFolder data;
  data.write("settings.json", R"({"1_LevelStart":2,"HapticMode":5,"SoundMode":7})");
  const Outcome o = run(headless(data, 5));
  ASSERT_EQ(o.code, 0) << o.err;
  // The text after << is evaluated only when the check fails, and then the list is not empty, so
  // front() is valid.
  EXPECT_TRUE(data.warnings().empty()) << data.warnings().front();
  // Compared as text, so the order of the keys is pinned too, and 5 and 7 must not be rewritten as
  // 0 or 1 although they read as false.
  EXPECT_EQ(data.read("settings.json"), R"({"1_LevelStart":1,"HapticMode":5,"SoundMode":7})");
  const engine::EventLines events = engine::readEventLines(data.read("events.jsonl"), "events.jsonl");
  bool started = false;
  for (const auto& event : events.events) started = started || (event["event"] == "level_started" && event["level"] == 1);
  EXPECT_TRUE(started) << data.read("events.jsonl");
  for (const std::string& name : data.entries()) EXPECT_EQ(name.find(".unreadable-"), std::string::npos) << name;
}

TEST(AppRunner, ValidateAcceptsTheShippedBuildAndItsScenes) {
  // Takes build.json from the asset root in use, so a tree named by SD_ASSET_DIR is the one that
  // gets checked.
  const Outcome o = run({"--validate", (fs::path(engine::assetRoot()) / "build.json").string()});
  EXPECT_EQ(o.code, 0) << o.err;
  EXPECT_EQ(o.out, "level data OK\n");
}

TEST(AppRunner, ValidateReportsEveryProblemAndExitsOne) {
  TempDataFolder data;
  // Two bad objects in one file: the count of 2 in the summary shows that validation goes on after
  // the first problem.
  BrokenAssets assets(data, "scenes/level_02.json", "{\"scene\": {\"name\": \"Level 2\", \"objects\": [{\"name\": 5}, {}]}}");
  const Outcome o = run({"--validate", (data.path() / "assets" / "build.json").string()});
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("scenes/level_02.json:"), std::string::npos) << o.err;
  EXPECT_NE(o.err.find("swatch-dash: 2 problems in the level data"), std::string::npos) << o.err;
}

// The built program next to this test binary: <build>/tests/app_tests -> <build>/src/swatch-dash.
fs::path programPath() {
  std::error_code ec;
  // If the link cannot be read, `self` is empty and the result is the relative path
  // src/swatch-dash; the caller checks that the program exists before running it.
  const fs::path self = fs::read_symlink("/proc/self/exe", ec);
  return self.parent_path().parent_path() / "src" / "swatch-dash";
}

// Runs the program through the shell with stdout dropped and stderr sent to errFile, which is then
// read back into stderrText. The paths are put in single quotes, so they must not contain one;
// `arguments` goes in as it is, and the caller quotes what needs it. The result is the exit
// status, or -1 if the command did not exit normally.
int runProgram(const std::string& arguments, std::string& stderrText, const fs::path& errFile) {
  const std::string command = "'" + programPath().string() + "' " + arguments + " >/dev/null 2>'" + errFile.string() + "'";
  const int status = std::system(command.c_str());
  std::ifstream in(errFile);
  stderrText.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AppProgram, BuiltProgramRunsHeadlessAndAnswersUsageErrors) {
  SD_HOST_DEPENDENT("runs the native executable");
  ASSERT_TRUE(fs::exists(programPath())) << "build the swatch-dash target first: " << programPath();
  TempDataFolder data;
  const fs::path dir = data.path() / "run";
  // Placed beside the game's folder and not in it, so the redirection adds nothing to the data
  // folder under test.
  const fs::path errFile = data.path() / "stderr.txt";
  std::string err;
  EXPECT_EQ(runProgram("--headless --frames 30 --data-dir '" + dir.string() + "'", err, errFile), 0) << err;
  std::ifstream saved(dir / "Persist Tolvera");
  ASSERT_TRUE(saved.good());
  std::string text((std::istreambuf_iterator<char>(saved)), std::istreambuf_iterator<char>());
  // Skips the same three-byte mark as progress(), which cannot be used here because the save lies
  // in a subfolder.
  const nlohmann::json record = nlohmann::json::parse(text.substr(text.rfind("\xEF\xBB\xBF", 0) == 0 ? 3 : 0));
  EXPECT_EQ(record["LastSceneIndex"], 2);
  EXPECT_EQ(record["CurrentLevel"], 1);
  EXPECT_EQ(runProgram("--frames", err, errFile), 2);
  EXPECT_NE(err.find("usage: swatch-dash"), std::string::npos) << err;
  EXPECT_EQ(runProgram("--help", err, errFile), 0);
}

}  // namespace
