// Whole levels simulated headless at 60 frames a second, on the bot's input as in --autoplay
// (recorded once, then replayed for the timed runs): simulated seconds per wall second, the per-frame cost at p50 and p99 on the
// largest level of the build, and the memory of a long autoplay run at level ends.
//   build/release/bench/level_bench [--benchmark_filter=...]
// Goals: >= 1000x real time, p99 <= 0.5 ms a frame, VmHWM <= 50 MB with no growth from level 10
// to level 100. Instructions per frame: BM_LevelFramesForCallgrind under callgrind (BENCHMARKS.md).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <valgrind/callgrind.h>

#include <algorithm>
#include <cstdint>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <streambuf>
#include <string>
#include <vector>

#include "app/runners/app_runner.h"
#include "app/bot/autoplay_bot.h"
#include "app/runners/headless_session.h"
#include "app/record/input_trace.h"
#include "app/record/trace_recorder.h"
#include "game/record/persist_data.h"
#include "game/player_states.h"
#include "platform/data/asset_root.h"
#include "platform/data/json_scene_source.h"
#include "platform/headless/headless_runner.h"
#include "platform/headless/scripted_input.h"
#include "platform/services/data_folder.h"
#include "platform/services/services.h"
#include "player/player_controller.h"

namespace {

namespace fs = std::filesystem;

// A fresh data folder for one run, removed afterwards.
struct ScratchFolder {
  fs::path path;
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "sd-level-bench-XXXXXX").string();
    path = ::mkdtemp(pattern.data()) ? fs::path(pattern) : fs::temp_directory_path();
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// The level scene of the build with the largest file (the most placed objects).
int largestLevel(const engine::JsonSceneSource& build) {
  int best = 2;
  std::uintmax_t size = 0;
  for (int i = 2; i < build.sceneCount(); ++i) {
    std::error_code ec;
    const std::uintmax_t s = fs::file_size(fs::path(engine::assetRoot()) / build.scenePath(i), ec);
    if (!ec && s > size) {
      size = s;
      best = i;
    }
  }
  return best;
}

long statusKb(const char* key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::stol(line.substr(std::string(key).size()));
  return -1;
}

// Who plays: the bot (its pointer frames kept for a replay), or the frames of an earlier bot run.
// The bot decides from a scan of the scene, which is the harness's cost, not the game's: the
// timed runs replay what it did, so they time the game alone on exactly the same frames.
struct Player {
  std::vector<engine::PointerFrame>* record = nullptr;   // play with the bot, keeping its frames here
  const std::vector<engine::PointerFrame>* replay = nullptr;  // or play these frames
};

// Boots the build into `level` with a fresh progress record and plays it until its result is on
// screen; the time of every frame goes into `frameNs`. With `countInstructions` only the frame
// steps are collected under callgrind (run with --collect-atstart=no).
std::uint64_t playLevel(int level, Player player, std::vector<double>* frameNs, std::string& error,
                        bool countInstructions = false) {
  ScratchFolder data;
  engine::DataFolder::set(data.path);
  engine::Services::reset();
  PersistManager<PersistData>::DropInstance();
  PlayerController::PlayerState = PlayerStates::Idle;
  // A player who got this far: level 10 with five levels of bullet power and speed bought.
  std::ofstream(data.path / "Persist Tolvera") << "{\"LastSceneIndex\": " << level
                                               << ", \"CurrentLevel\": 10, \"BulletPower\": 5, \"BulletPowerLevel\": 5"
                                                  ", \"Speed\": 14, \"SpeedLevel\": 5}";
  app::AppRunner::registerTypes();
  const std::string assets = engine::assetRoot();
  if (std::string problem = app::AppRunner::loadLayers(assets); !problem.empty()) {
    error = problem;
    return 0;
  }
  std::shared_ptr<engine::JsonSceneSource> build = engine::JsonSceneSource::create(assets, error);
  if (!build) return 0;
  engine::HeadlessRunner runner(build, {1, engine::RuntimePlatform::Desktop});
  if (!build->loadResources(runner.world().resources(), error)) return 0;
  std::optional<app::AutoplayBot> bot;
  std::optional<app::TraceRecorder> recorder;
  std::optional<engine::ScriptedInput> script;
  app::InputTrace trace;
  if (player.replay) {
    script.emplace(*player.replay);
    runner.world().input().setSource(&*script);
  } else {
    bot.emplace(runner.world());
    recorder.emplace(&*bot, trace);
    runner.world().input().setSource(&*recorder);
  }
  if (!runner.boot()) {
    error = runner.error();
    return 0;
  }
  std::uint64_t frames = 0;
  bool started = false;
  while (frames < app::HeadlessSession::kLevelFrameBound) {
    if (countInstructions) CALLGRIND_TOGGLE_COLLECT;
    const auto t0 = std::chrono::steady_clock::now();
    const bool stepped = runner.step();
    const auto t1 = std::chrono::steady_clock::now();
    if (countInstructions) CALLGRIND_TOGGLE_COLLECT;
    if (!stepped) {
      error = runner.error();
      return frames;
    }
    if (frameNs) frameNs->push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
    ++frames;
    const PlayerStates s = PlayerController::PlayerState;
    started = started || s == PlayerStates::Run;
    if (started && (s == PlayerStates::Dead || s == PlayerStates::Finish)) break;
  }
  if (player.record) {  // the trace keeps its frames as runs; the replays script them one by one
    player.record->clear();
    for (const app::FrameRuns::Run& run : trace.frames.runs()) player.record->insert(player.record->end(), run.count, run.frame);
  }
  return frames;
}

// Simulated seconds per second of frame time.
double realtime(std::uint64_t frames, const std::vector<double>& frameNs) {
  double simulated = 0;
  for (double ns : frameNs) simulated += ns;
  return (static_cast<double>(frames) / 60.0) / (simulated / 1e9);
}

// The bot's run of the largest level of the build: its input for the replays, and its frame times.
struct BotRun {
  int level = 0;
  std::uint64_t frames = 0;
  std::vector<engine::PointerFrame> input;
  std::vector<double> frameNs;
};

// Plays it; false after SkipWithError when the build or the run fails.
bool playByBot(benchmark::State& state, BotRun& run) {
  app::AppRunner::registerTypes();
  std::string error;
  std::shared_ptr<engine::JsonSceneSource> build = engine::JsonSceneSource::create(engine::assetRoot(), error);
  if (build) {
    run.level = largestLevel(*build);
    run.frames = playLevel(run.level, Player{&run.input, nullptr}, &run.frameNs, error);
  }
  if (error.empty()) return true;
  state.SkipWithError(error.c_str());
  return false;
}

// The bot plays the largest level once; its frames are then replayed, and only those runs are
// timed (`bot_x` is the bot's own run, its scans included).
void BM_WholeLevel(benchmark::State& state) {
  BotRun bot;
  if (!playByBot(state, bot)) return;
  std::string error;
  std::vector<double> frameNs;
  std::uint64_t frames = 0;
  double wall = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    const std::uint64_t replayed = playLevel(bot.level, Player{nullptr, &bot.input}, &frameNs, error);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (error.empty() && replayed != bot.frames) error = "the replay ended in another frame than the bot's run";
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
    frames += replayed;
  }
  std::sort(frameNs.begin(), frameNs.end());
  auto at = [&](double q) { return frameNs.empty() ? 0.0 : frameNs[static_cast<std::size_t>(q * (frameNs.size() - 1))]; };
  state.counters["scene"] = bot.level;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  state.counters["realtime_x"] = realtime(frames, frameNs);
  state.counters["with_load_x"] = (static_cast<double>(frames) / 60.0) / wall;
  state.counters["bot_x"] = realtime(bot.frames, bot.frameNs);
  state.counters["p50_ms"] = at(0.50) / 1e6;
  state.counters["p99_ms"] = at(0.99) / 1e6;
  state.counters["max_ms"] = at(1.0) / 1e6;
}
BENCHMARK(BM_WholeLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

// The same replayed level once, for callgrind: only its frame steps are collected (run it with
// valgrind --tool=callgrind --collect-atstart=no; BENCHMARKS.md has the command).
void BM_LevelFramesForCallgrind(benchmark::State& state) {
  BotRun bot;
  if (!playByBot(state, bot)) return;
  std::string error;
  for (auto _ : state)
    state.counters["frames"] = static_cast<double>(playLevel(bot.level, Player{nullptr, &bot.input}, nullptr, error, true));
  if (!error.empty()) state.SkipWithError(error.c_str());
}
BENCHMARK(BM_LevelFramesForCallgrind)->Unit(benchmark::kMillisecond)->Iterations(1);

// `--autoplay --levels 100` as the program runs it, with the peak and resident memory read at
// the end of levels 10 and 100.
void BM_HundredLevelsMemory(benchmark::State& state) {
  for (auto _ : state) {
    ScratchFolder data;
    app::CommandLineOptions options;
    options.headless = true;
    options.autoplay = true;
    options.levels = 100;
    options.dataDir = data.path.string();
    app::HeadlessSession session(options);
    int seen = 0;
    session.onLevel = [&](const app::LevelRecord&) {
      ++seen;
      if (seen == 10) {
        state.counters["hwm10_mb"] = statusKb("VmHWM:") / 1024.0;
        state.counters["rss10_mb"] = statusKb("VmRSS:") / 1024.0;
      }
      if (seen == 100) {
        state.counters["hwm100_mb"] = statusKb("VmHWM:") / 1024.0;
        state.counters["rss100_mb"] = statusKb("VmRSS:") / 1024.0;
      }
    };
    std::ostringstream quiet;
    if (session.run(quiet) != 0) state.SkipWithError(quiet.str().c_str());
    state.counters["frames"] = static_cast<double>(session.framesRun());
  }
}
BENCHMARK(BM_HundredLevelsMemory)->Unit(benchmark::kSecond)->Iterations(1);

// A stream buffer that takes everything and keeps nothing.
struct DiscardingBuffer : std::streambuf {
  int overflow(int c) override { return c == EOF ? 0 : c; }
  std::streamsize xsputn(const char*, std::streamsize n) override { return n; }
};

// 1000 levels of autoplay with a report file, as `--levels 1000 --report` runs them: the peak RSS
// at the end, and how far the heap in use at the start of each scene moves over the second half of
// the run (by then pools and caches are full): heap_drift_kib is the largest spread of one scene's
// figure over its visits there, heap_growth_kib the largest rise from its first visit to its last. Run alone (--benchmark_filter=BM_ThousandLevelsMemory): a
// process's peak RSS counts everything run before in it.
void BM_ThousandLevelsMemory(benchmark::State& state) {
  for (auto _ : state) {
    ScratchFolder data;
    app::CommandLineOptions options;
    options.headless = true;
    options.autoplay = true;
    options.levels = 1000;
    options.dataDir = data.path.string();
    options.report = (data.path / "report.json").string();
    app::HeadlessSession session(options);
    int seen = 0;
    std::vector<std::pair<std::size_t, std::size_t>> range(64, {SIZE_MAX, 0});  // per scene: lowest, highest
    std::vector<std::pair<std::size_t, std::size_t>> ends(64, {0, 0});           // per scene: first, last
    session.onLevel = [&](const app::LevelRecord& r) {
      if (++seen <= 500 || r.scene < 0 || r.scene >= 64) return;
      auto& [low, high] = range[static_cast<std::size_t>(r.scene)];
      low = std::min(low, r.startHeapBytes);
      high = std::max(high, r.startHeapBytes);
      auto& [first, last] = ends[static_cast<std::size_t>(r.scene)];
      if (first == 0) first = r.startHeapBytes;
      last = r.startHeapBytes;
    };
    // The progress lines are dropped: kept in a string stream they would grow the heap themselves.
    DiscardingBuffer discard;
    std::ostream quiet(&discard);
    if (session.run(quiet) != 0) state.SkipWithError("the 1000-level run failed");
    std::size_t drift = 0;
    for (auto [low, high] : range)
      if (high >= low) drift = std::max(drift, high - low);
    state.counters["heap_drift_kib"] = static_cast<double>(drift) / 1024.0;
    // The largest change from a scene's first visit in the second half to its last: growth shows
    // here, a figure that only wanders between visits does not.
    double growth = 0;
    for (auto [first, last] : ends)
      if (first != 0) growth = std::max(growth, (static_cast<double>(last) - static_cast<double>(first)) / 1024.0);
    state.counters["heap_growth_kib"] = growth;
    state.counters["hwm_mb"] = statusKb("VmHWM:") / 1024.0;
    state.counters["frames"] = static_cast<double>(session.framesRun());
  }
}
BENCHMARK(BM_ThousandLevelsMemory)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
