// Whole levels simulated headless at 60 frames a second, the bot playing through the input model
// as in --autoplay: simulated seconds per wall second, the per-frame cost at p50 and p99 on the
// largest level of the build, and the memory of a long autoplay run at level ends.
//   build/release/bench/level_bench [--benchmark_filter=...]
// Goals: >= 1000x real time, p99 <= 0.5 ms a frame, VmHWM <= 50 MB with no growth from level 10
// to level 100. Instructions per frame: run BM_WholeLevel under callgrind (see BENCHMARKS.md).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "app/app_runner.h"
#include "app/autoplay_bot.h"
#include "app/headless_session.h"
#include "core/persist_data.h"
#include "core/player_states.h"
#include "platform/data/asset_root.h"
#include "platform/data/json_scene_source.h"
#include "platform/headless/headless_runner.h"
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

// Boots the build into `level` with a fresh progress record and plays it with the bot until its
// result is on screen; the time of every frame goes into `frameNs`.
std::uint64_t playLevel(int level, std::vector<double>* frameNs, std::string& error) {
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
  app::AutoplayBot bot(runner.world());
  runner.world().input().setSource(&bot);
  if (!runner.boot()) {
    error = runner.error();
    return 0;
  }
  std::uint64_t frames = 0;
  bool started = false;
  while (frames < app::HeadlessSession::kLevelFrameBound) {
    const auto t0 = std::chrono::steady_clock::now();
    if (!runner.step()) {
      error = runner.error();
      return frames;
    }
    const auto t1 = std::chrono::steady_clock::now();
    if (frameNs) frameNs->push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
    ++frames;
    const PlayerStates s = PlayerController::PlayerState;
    started = started || s == PlayerStates::Run;
    if (started && (s == PlayerStates::Dead || s == PlayerStates::Finish)) break;
  }
  return frames;
}

void BM_WholeLevel(benchmark::State& state) {
  app::AppRunner::registerTypes();
  std::string error;
  std::shared_ptr<engine::JsonSceneSource> build = engine::JsonSceneSource::create(engine::assetRoot(), error);
  if (!build) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int level = largestLevel(*build);
  std::vector<double> frameNs;
  std::uint64_t frames = 0;
  double wall = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    frames += playLevel(level, &frameNs, error);
    wall += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    if (!error.empty()) {
      state.SkipWithError(error.c_str());
      return;
    }
  }
  std::sort(frameNs.begin(), frameNs.end());
  auto at = [&](double q) { return frameNs.empty() ? 0.0 : frameNs[static_cast<std::size_t>(q * (frameNs.size() - 1))]; };
  state.counters["scene"] = level;
  state.counters["frames"] = static_cast<double>(frames) / static_cast<double>(state.iterations());
  double simulated = 0;
  for (double ns : frameNs) simulated += ns;
  state.counters["realtime_x"] = (static_cast<double>(frames) / 60.0) / (simulated / 1e9);
  state.counters["with_load_x"] = (static_cast<double>(frames) / 60.0) / wall;
  state.counters["p50_ms"] = at(0.50) / 1e6;
  state.counters["p99_ms"] = at(0.99) / 1e6;
  state.counters["max_ms"] = at(1.0) / 1e6;
}
BENCHMARK(BM_WholeLevel)->Unit(benchmark::kMillisecond)->Iterations(3);

// The first frames of the largest level only, for callgrind: boot, load and about 20 s of play.
void BM_LevelFramesForCallgrind(benchmark::State& state) {
  app::AppRunner::registerTypes();
  std::string error;
  std::shared_ptr<engine::JsonSceneSource> build = engine::JsonSceneSource::create(engine::assetRoot(), error);
  if (!build) {
    state.SkipWithError(error.c_str());
    return;
  }
  const int level = largestLevel(*build);
  for (auto _ : state) state.counters["frames"] = static_cast<double>(playLevel(level, nullptr, error));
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

}  // namespace

BENCHMARK_MAIN();
