// The bot playing the real scene loop headless (--autoplay --levels N): results, the level
// sequence, saving as a player's run does, the report, record and replay, the painted walls.
// The fixture builds (tests/app/fixtures) hold short levels made of the project's prefabs:
// bot_levels has eight winnable levels, bot_trap one level walled off by numbered obstacles.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/runners/headless_session.h"
#include "app_fixture.h"
#include "platform/services/event_lines.h"
#include "support/temp_data_folder.h"

namespace {

namespace fs = std::filesystem;
using Args = std::vector<std::string>;
using sd_test::AssetCopy;
using sd_test::runApp;
using sd_test::TempDataFolder;

// Drops a leading UTF-8 byte order mark, so this reads saves as well as reports. A missing file
// gives an empty text, on which parse throws, and the test then fails.
nlohmann::json readJson(const fs::path& file) {
  std::ifstream in(file);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  return nlohmann::json::parse(text);
}

// The game gets the subfolder `run`, so reports and traces written beside it do not mix with its
// data files. A test that wants earlier progress must create that folder and fill it before the
// run.
Args autoplay(const TempDataFolder& data, int levels, const fs::path& report) {
  return {"--headless", "--autoplay", "--levels", std::to_string(levels), "--data-dir", (data.path() / "run").string(),
          "--report", report.string()};
}

// A headless replay of `trace` with `folder` as its data folder, writing `report` when one is named.
Args replay(const fs::path& trace, const fs::path& folder, const fs::path& report = {}) {
  // Seed, number of levels and autoplay are not passed: a replay takes them from the header of the
  // trace.
  Args args{"--headless", "--replay", trace.string(), "--data-dir", folder.string()};
  if (!report.empty()) args.insert(args.end(), {"--report", report.string()});
  return args;
}

// Gives the level numbers of one kind of event, as strings in file order, so a test can compare
// the whole sequence at once. The level is read only from events of the wanted kind; skipped lines
// fail the test.
std::vector<std::string> eventsOf(const TempDataFolder& data, const std::string& kind) {
  std::vector<std::string> out;
  const engine::EventLines lines = engine::readEventLines(data.read("run/events.jsonl"), "run/events.jsonl");
  for (const std::string& torn : lines.skipped) ADD_FAILURE() << torn;
  for (const nlohmann::json& e : lines.events)
    if (e["event"] == kind) out.push_back(std::to_string(e["level"].get<int>()));
  return out;
}

TEST(AutoplayRun, EveryLevelEndsInAWinOrALossWithinTheBound) {
  AssetCopy assets("bot_levels");
  TempDataFolder data;
  const fs::path report = data.path() / "report.json";
  const sd_test::AppOutcome o = runApp(autoplay(data, 8, report));
  ASSERT_EQ(o.code, 0) << o.err;
  const nlohmann::json r = readJson(report);
  ASSERT_EQ(r["levels"].size(), 8u);
  for (const auto& level : r["levels"]) {
    SCOPED_TRACE(level.dump());
    EXPECT_TRUE(level["result"] == "win" || level["result"] == "lose");
    EXPECT_GT(level["frames"].get<int>(), 0);
    // Strictly less, because a level that runs out of time is reported with the full bound as its
    // frame count.
    EXPECT_LT(level["frames"].get<std::uint64_t>(), app::HeadlessSession::kLevelFrameBound);
    for (const char* key : {"level", "scene", "money", "stack", "brush", "pickups"}) EXPECT_TRUE(level.contains(key)) << key;
  }
  EXPECT_EQ(r["hash"].get<std::string>().size(), 16u);
  // One progress line per level on stderr.
  std::istringstream lines(o.err);
  int progress = 0;
  // Counts the lines that begin with "level " and passes over whatever else stderr holds.
  for (std::string line; std::getline(lines, line);) progress += line.rfind("level ", 0) == 0 ? 1 : 0;
  EXPECT_EQ(progress, 8) << o.err;
}

// Stored values at the edges of int: a level counter at the top of int (above the limit the
// counter stops at) stays there, a won level is reported won there, and the file keeps it.
TEST(AutoplayRun, ALevelCounterAtTheTopStaysThereAndItsWinsAreWins) {
  AssetCopy assets("bot_levels");
  TempDataFolder data;
  fs::create_directories(data.path() / "run");
  // 2147483647 is the largest int, so adding one for a won level would overflow.
  data.write("run/Persist Tolvera", R"({"CurrentLevel":2147483647,"BulletPower":1e6})");
  const fs::path report = data.path() / "report.json";
  const sd_test::AppOutcome o = runApp(autoplay(data, 2, report));
  ASSERT_EQ(o.code, 0) << o.err;
  const nlohmann::json r = readJson(report);
  ASSERT_EQ(r["levels"].size(), 2u);
  // At least one win is required: a loss leaves the counter alone anyway, so with losses alone the
  // checks in the loop would prove nothing about the limit.
  bool won = false;
  for (const auto& level : r["levels"]) {
    EXPECT_EQ(level["level"], 2147483647);
    won = won || level["result"] == "win";
  }
  EXPECT_TRUE(won) << r.dump();
  const nlohmann::json saved = readJson(data.path() / "run" / "Persist Tolvera");
  EXPECT_EQ(saved["CurrentLevel"], 2147483647);
  EXPECT_EQ(saved["BulletPower"], 1e6);
}

TEST(AutoplayRun, EachShippedLevelEndsInAWinOrALossWithinTheBound) {
  // No AssetCopy here, so the run uses the project's own levels. Whether the bot wins them is left
  // open; they only have to end.
  TempDataFolder data;
  const fs::path report = data.path() / "report.json";
  const sd_test::AppOutcome o = runApp(autoplay(data, 10, report));
  ASSERT_EQ(o.code, 0) << o.err;
  const nlohmann::json r = readJson(report);
  ASSERT_EQ(r["levels"].size(), 10u);
  for (const auto& level : r["levels"]) {
    SCOPED_TRACE(level.dump());
    EXPECT_TRUE(level["result"] == "win" || level["result"] == "lose");
    EXPECT_LT(level["frames"].get<std::uint64_t>(), app::HeadlessSession::kLevelFrameBound);
  }
}

TEST(AutoplayRun, TheLoopGoesFromTheLastSceneBackToIndexFive) {
  AssetCopy assets("bot_levels");
  TempDataFolder data;
  const fs::path report = data.path() / "report.json";
  const sd_test::AppOutcome o = runApp(autoplay(data, 10, report));
  ASSERT_EQ(o.code, 0) << o.err;
  const nlohmann::json r = readJson(report);
  std::vector<int> scenes, levels;
  for (const auto& level : r["levels"]) {
    EXPECT_EQ(level["result"], "win") << level.dump();
    scenes.push_back(level["scene"]);
    levels.push_back(level["level"]);
  }
  // Eight levels fill the scenes 2 to 9. The ninth run goes back to 5 and the tenth to 6, while
  // the level number below keeps counting.
  EXPECT_EQ(scenes, (std::vector<int>{2, 3, 4, 5, 6, 7, 8, 9, 5, 6}));
  EXPECT_EQ(levels, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
  // Saved as a player's run: the tenth continue counted level 11 and the quit kept its scene.
  const nlohmann::json saved = readJson(data.path() / "run" / "Persist Tolvera");
  // After level 10 in scene 6 the game had already moved on, to level 11 in scene 7, when the run
  // ended.
  EXPECT_EQ(saved["CurrentLevel"], 11);
  EXPECT_EQ(saved["LastSceneIndex"], 7);
  EXPECT_EQ(eventsOf(data, "level_completed").size(), 10u);
}

TEST(AutoplayRun, ALossRestartsTheSameLevelAndKeepsCurrentLevel) {
  AssetCopy assets("bot_trap");
  TempDataFolder data;
  fs::create_directories(data.path() / "run");
  // Level 4 together with scene 2 is a pair the normal sequence does not give, so a restart that
  // worked out one number from the other would show up below.
  data.write("run/Persist Tolvera", R"({"CurrentLevel": 4, "LastSceneIndex": 2})");
  const fs::path report = data.path() / "report.json";
  const sd_test::AppOutcome o = runApp(autoplay(data, 3, report));
  ASSERT_EQ(o.code, 0) << o.err;
  const nlohmann::json r = readJson(report);
  ASSERT_EQ(r["levels"].size(), 3u);
  for (const auto& level : r["levels"]) {
    EXPECT_EQ(level["result"], "lose") << level.dump();
    EXPECT_EQ(level["level"], 4);
    EXPECT_EQ(level["scene"], 2);
  }
  EXPECT_EQ(readJson(data.path() / "run" / "Persist Tolvera")["CurrentLevel"], 4);
  // Three attempts give three failures but a single start, since the start of a level is reported
  // once and not again for each retry.
  EXPECT_EQ(eventsOf(data, "level_failed"), (std::vector<std::string>{"4", "4", "4"}));
  EXPECT_EQ(eventsOf(data, "level_started"), (std::vector<std::string>{"4"}));
}

TEST(AutoplayRun, TheBotBuysUpgradesItCanAffordBeforeItStarts) {
  AssetCopy assets("bot_levels");
  TempDataFolder data;
  fs::create_directories(data.path() / "run");
  data.write("run/Persist Tolvera", R"({"Money": 1000})");
  const fs::path report = data.path() / "report.json";
  const sd_test::AppOutcome o = runApp(autoplay(data, 1, report));
  ASSERT_EQ(o.code, 0) << o.err;
  const nlohmann::json saved = readJson(data.path() / "run" / "Persist Tolvera");
  // The three upgrades start at level 1, so taking off 3 leaves the number bought: levels 2, 1 and
  // 3 add up to 6 and mean three purchases.
  const int levelsBought = saved["BulletPowerLevel"].get<int>() + saved["SpeedLevel"].get<int>() +
                           saved["IncomeLevel"].get<int>() - 3;
  EXPECT_GT(levelsBought, 0) << saved.dump();
  EXPECT_LT(saved["Money"].get<float>(), 1000.0f);
}

TEST(AutoplayRun, RecordThenReplayGivesTheSameReportAndHashEveryTime) {
  AssetCopy assets("bot_levels");
  TempDataFolder data;
  const fs::path trace = data.path() / "trace.txt";
  // The report goes to recorded.json and becomes the standard that the replays are measured
  // against.
  Args recording = autoplay(data, 2, data.path() / "recorded.json");
  recording.insert(recording.end(), {"--seed", "77", "--record", trace.string()});
  const sd_test::AppOutcome recorded = runApp(recording);
  ASSERT_EQ(recorded.code, 0) << recorded.err;
  const nlohmann::json expected = readJson(data.path() / "recorded.json");
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    // Each replay has its own report and data folder, so the second cannot pass by finding what
    // the first one left.
    const fs::path report = data.path() / ("replayed" + std::to_string(i) + ".json");
    const sd_test::AppOutcome o = runApp(replay(trace, data.path() / ("replay" + std::to_string(i)), report));
    ASSERT_EQ(o.code, 0) << o.err;
    // The whole report is compared, with the result and frame count of each level as well as the
    // hash.
    EXPECT_EQ(readJson(report), expected);
  }
  // The trace names its seed and command; a different seed is a different run.
  std::ifstream in(trace);
  std::string header;
  std::getline(in, header);
  // The seed has its own field, and the folder, report and trace options are left out: the command
  // keeps what shapes the run and not where its files go.
  EXPECT_EQ(header, "swatch-dash-trace 2 seed=77 command=--headless --autoplay --levels 2");
}

// A trace carries its start: replayed into a fresh folder or into one that holds other progress,
// it gives the recorded report and hash (the folder's own files are kept aside, not lost); on
// other level data it is refused at once; a version 1 trace still replays.
TEST(AutoplayRun, ATraceReplaysFromItsOwnStartWhereverItRuns) {
  AssetCopy assets("bot_levels");
  TempDataFolder data;
  fs::create_directories(data.path() / "run");
  // Progress, settings and remote values are all set to something unusual, so a trace that failed
  // to carry one of them could make the replay differ.
  data.write("run/Persist Tolvera", R"({"CurrentLevel":4,"Money":35,"LastSceneIndex":3})");
  data.write("run/settings.json", R"({"HapticMode":0})");
  data.write("run/remote_config.json", R"({"PaintSwerveSlowMultiplier":2.5})");
  const fs::path trace = data.path() / "run.trace";
  Args recording = autoplay(data, 2, data.path() / "recorded.json");
  recording.insert(recording.end(), {"--record", trace.string()});
  ASSERT_EQ(runApp(recording).code, 0);
  const nlohmann::json expected = readJson(data.path() / "recorded.json");
  // Shows that the recording did begin from the stored progress and not from level 1.
  EXPECT_EQ(expected["levels"][0]["level"], 4);

  fs::create_directories(data.path() / "used");
  // A replay that read this save would start at level 9 and not match the recorded report.
  data.write("used/Persist Tolvera", R"({"CurrentLevel":9,"Money":999})");
  for (const char* folder : {"fresh", "used"}) {
    SCOPED_TRACE(folder);
    const fs::path report = data.path() / (std::string(folder) + ".json");
    const sd_test::AppOutcome o = runApp(replay(trace, data.path() / folder, report));
    ASSERT_EQ(o.code, 0) << o.err;
    EXPECT_EQ(readJson(report), expected);
  }
  std::vector<std::string> kept;
  for (const auto& entry : fs::directory_iterator(data.path() / "used"))
    if (entry.path().filename().string().rfind("Persist Tolvera.before-replay-", 0) == 0) kept.push_back(entry.path().filename().string());
  // The folder's earlier save was moved aside once, and the next check finds its text unchanged.
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(data.read("used/" + kept[0]), R"({"CurrentLevel":9,"Money":999})");

  // This has to come after the good replays, since one changed tuning value is enough to make the
  // level data count as different. The edit touches only the test's copy.
  assets.edit("tuning/player_settings.json", [](nlohmann::ordered_json& t) { t["asset"]["_speed"] = 11; });
  const sd_test::AppOutcome other = runApp(replay(trace, data.path() / "other"));
  EXPECT_EQ(other.code, 1);
  EXPECT_NE(other.err.find(trace.string() + ":5: the trace was recorded on other level data"), std::string::npos) << other.err;
  // The refusal comes before the data folder is created.
  EXPECT_FALSE(fs::exists(data.path() / "other"));

  // A version 1 trace has no start lines and so nothing to compare with the level data; it replays
  // although the tuning is still changed at this point.
  data.write("v1.trace", "swatch-dash-trace 1 seed=1 command=--headless --frames 5\n5 - 0 0 0 0\nend 5\n");
  EXPECT_EQ(runApp(replay(data.path() / "v1.trace", data.path() / "v1")).code, 0);
}

TEST(AutoplayRun, ABadTraceIsARuntimeErrorNamingTheFileAndLineAndTouchesNothing) {
  TempDataFolder data;
  const fs::path trace = data.path() / "bad.txt";
  // Each text breaks one rule, and `where` begins with the line to be named. A trace that stops
  // too early is blamed on the line after its last, so two good lines without an end give :3. In
  // the fifth text the last frame is 2 while the end line says 3.
  const struct {
    const char* text;
    const char* where;
  } cases[] = {
      {"", ":1: the file is empty"},
      {"not a trace\n", ":1: expected the header"},
      {"swatch-dash-trace 1 seed=1 command=--headless --frames 2\n2 - 1 2 0 0\n", ":3: the trace ends without its"},
      {"swatch-dash-trace 1 seed=1 command=--headless --frames 2\n2 x 1 2 0 0\nend 2\n", ":2: the pointer flags"},
      {"swatch-dash-trace 1 seed=1 command=--headless --frames 2\n2 - 1 2 0 0\nend 3\n", ":3: the trace says 3 frames"},
      {"swatch-dash-trace 1 seed=1 command=--bogus\nend 0\n", ":1: the trace's command"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // The unnamed stream closes at the end of this statement, so the run reads the complete text;
    // trunc removes the text of the case before.
    std::ofstream(trace, std::ios::trunc) << c.text;
    const sd_test::AppOutcome o = runApp(replay(trace, data.path() / "run"));
    EXPECT_EQ(o.code, 1);
    EXPECT_NE(o.err.find(trace.string() + c.where), std::string::npos) << o.err;
    // The folder was never created by the earlier cases either, so one run that gets too far makes
    // the rest fail as well.
    EXPECT_FALSE(fs::exists(data.path() / "run"));
  }
  const sd_test::AppOutcome missing = runApp({"--headless", "--replay", (data.path() / "none.txt").string()});
  EXPECT_EQ(missing.code, 1);
  // No line number here, because nothing could be read from the file.
  EXPECT_NE(missing.err.find("none.txt: cannot read the input trace"), std::string::npos) << missing.err;
}

TEST(AutoplayRun, ALevelThatCannotEndIsATimeoutAndTheRunFails) {
  AssetCopy assets;  // the first level of the project's data with nothing in it but the flow
  assets.writeText("scenes/empty.json", R"({"scene": {"name": "Empty", "objects": [{"name": "GameManager", "components": [{"type": "GameManager"}]}]}})");
  // Index 2 is the scene of level 1, so the bot meets the empty scene first.
  assets.edit("build.json", [](nlohmann::ordered_json& b) { b["scenes"][2] = "scenes/empty.json"; });
  TempDataFolder data;
  const fs::path report = data.path() / "report.json";
  const sd_test::AppOutcome o = runApp(autoplay(data, 1, report));
  // The run fails, yet its report is still written: the checks below find the level in it, marked
  // as a timeout.
  EXPECT_EQ(o.code, 1);
  EXPECT_NE(o.err.find("level 1 (scene 2) did not end within 7200 frames"), std::string::npos) << o.err;
  const nlohmann::json r = readJson(report);
  ASSERT_EQ(r["levels"].size(), 1u);
  EXPECT_EQ(r["levels"][0]["result"], "timeout");
  EXPECT_EQ(r["levels"][0]["frames"], 7200);
}

TEST(AutoplayRun, CanvasDirKeepsEachLevelsPaintedWalls) {
  AssetCopy assets("bot_levels");
  TempDataFolder data;
  const fs::path walls = data.path() / "walls";
  Args args = autoplay(data, 2, data.path() / "report.json");
  args.insert(args.end(), {"--canvas-dir", walls.string()});
  const sd_test::AppOutcome o = runApp(args);
  ASSERT_EQ(o.code, 0) << o.err;
  // One image for each level played, with the level number in two digits at the front of the name.
  for (const char* name : {"level01_Paint_Surface_1.png", "level02_Paint_Surface_1.png"}) {
    SCOPED_TRACE(name);
    std::ifstream png(walls / name, std::ios::binary);
    ASSERT_TRUE(png.good());
    // Filled with zeros, so a file that is too short fails the comparison instead of leaving the
    // bytes undefined.
    char magic[8] = {};
    png.read(magic, 8);
    // A PNG file starts with a byte that is not text, followed by the letters PNG, so the
    // comparison begins at the second byte.
    EXPECT_EQ(std::string(magic + 1, 3), "PNG");
  }
}

}  // namespace
