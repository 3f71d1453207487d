// Drawing cost of one window frame of the largest level in the build (the one with the most
// objects once loaded), on Mesa's software renderer in an offscreen GLES 3.0 window (SDL's
// offscreen driver; Xvfb works the same when SDL_VIDEODRIVER is left unset and DISPLAY is set).
// The frame rate it implies is reported as the "fps" counter, the frame's GL draw calls and
// triangles as "draws" and "triangles". Each draw ends with glFinish, so
// the time is the work done, not the time to queue it.
#include <benchmark/benchmark.h>

#if SD_HAVE_SDL
#include <GLES3/gl3.h>
#include <stdlib.h>
#include <time.h>
#include <valgrind/callgrind.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "app/runners/app_runner.h"
#include "game/record/persist_data.h"
#include "platform/core/world.h"
#include "platform/data/asset_root.h"
#include "platform/data/json_scene_source.h"
#include "platform/physics/layer_settings_loader.h"
#include "platform/sdl/frame_drawer.h"
#include "platform/sdl/sdl_window.h"
#include "platform/services/data_folder.h"
#include "platform/services/services.h"
#include "ui/end_game_ui_manager.h"

namespace {

using namespace engine;

constexpr float kFrame = 1.0f / 60.0f;

// The window, the drawer and the world with the largest level loaded, made once for every run.
struct DrawRig {
  SdlWindow window;
  FrameDrawer drawer;
  std::shared_ptr<JsonSceneSource> build;
  std::unique_ptr<World> world;
  std::unique_ptr<World> won;  // the same level with the end screen's win view open over it
  int largest = -1;
  std::string level;
  std::string error;

  bool open() {
    if (!std::getenv("SDL_VIDEODRIVER") && !std::getenv("DISPLAY")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    SdlWindow::Options options;
    options.vsync = false;
    if (!window.open(options, error)) return false;
    std::string warning;
    if (!drawer.init(error, warning)) return false;
    const std::filesystem::path data = std::filesystem::temp_directory_path() / "swatch-dash-draw-bench";
    DataFolder::set(data);
    Services::reset();
    app::AppRunner::registerTypes();
    if (error = installProjectLayerSettings(assetRoot()); !error.empty()) return false;
    build = JsonSceneSource::create(assetRoot(), error);
    if (!build) return false;
    std::size_t most = 0;
    for (int i = 2; i < build->sceneCount(); ++i) {
      std::unique_ptr<World> w = load(i);
      if (!w) return false;
      if (w->liveObjectCount() > most) {
        most = w->liveObjectCount();
        largest = i;
      }
    }
    if (largest < 0) {
      error = "the build has no level scene";
      return false;
    }
    world = load(largest);
    level = build->scenePath(largest);
    return world != nullptr;
  }

  // A world with level `index` loaded (its additive scene too) and a few frames run, so the
  // canvases are laid out and the cameras have followed.
  std::unique_ptr<World> load(int index) {
    PersistManager<PersistData>::DropInstance();
    auto w = std::make_unique<World>();
    w->setSceneSource(build);
    if (!build->loadResources(w->resources(), error)) return nullptr;
    w->input().setScreenSize(window.drawableSize());
    w->loadScene(index);
    if (!w->applyPendingLoad()) {
      error = w->lastLoadError();
      return nullptr;
    }
    for (int i = 0; i < 3; ++i) w->step(kFrame);
    return w;
  }
};

DrawRig& rig() {
  static DrawRig* r = [] {
    auto* made = new DrawRig;
    if (!made->open()) std::fprintf(stderr, "draw_bench: %s\n", made->error.c_str());
    return made;
  }();
  return *r;
}

// CPU seconds the whole process has used so far: the main thread and llvmpipe's own threads.
double processSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The frame's work on every thread, in milliseconds a frame: steadier than the wall time on a
// machine that others share, since waiting for a core is not counted.
void reportWork(benchmark::State& state, double seconds) {
  state.counters["work_ms"] = state.iterations() > 0 ? seconds * 1e3 / static_cast<double>(state.iterations()) : 0;
}

void report(benchmark::State& state, const DrawRig& r) {
  const SceneDrawer::Stats& s = const_cast<DrawRig&>(r).drawer.scene().stats();
  state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["meshes"] = s.meshes;
  state.counters["draws"] = r.drawer.draws().calls;  // GL draw calls of the whole frame
  state.counters["triangles"] = r.drawer.draws().triangles;
  state.counters["widgets"] = const_cast<DrawRig&>(r).drawer.ui().stats().images + const_cast<DrawRig&>(r).drawer.ui().stats().texts;
  state.SetLabel(r.level);
}

// The largest level with the end screen's win view opened over it and its animations played out.
World* endScreen(DrawRig& r) {
  if (r.won || !r.world) return r.won.get();
  r.won = r.load(r.largest);
  if (!r.won) return nullptr;
  const std::vector<EndGameUIManager*> screens = r.won->findAll<EndGameUIManager>();
  if (screens.empty()) {
    r.error = "the level has no end screen";
    r.won.reset();
    return nullptr;
  }
  screens.front()->OpenGift();
  for (int i = 0; i < 180; ++i) r.won->step(kFrame);
  return r.won.get();
}

// Drawing only: the same world state every frame.
void BM_DrawFrame(benchmark::State& state) {
  DrawRig& r = rig();
  if (!r.world) return state.SkipWithError(r.error.c_str());
  const Vec2 viewport = r.window.drawableSize();
  const double start = processSeconds();
  for (auto _ : state) {
    r.drawer.draw(*r.world, viewport);
    glFinish();
  }
  reportWork(state, processSeconds() - start);
  report(state, r);
}
BENCHMARK(BM_DrawFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The end screen: its panel over the world, drawn behind a backdrop that hides most of it.
void BM_DrawEndScreen(benchmark::State& state) {
  DrawRig& r = rig();
  World* won = endScreen(r);
  if (!won) return state.SkipWithError(r.error.c_str());
  const Vec2 viewport = r.window.drawableSize();
  r.drawer.draw(*won, viewport);  // the frame that finds the backdrop
  const double start = processSeconds();
  for (auto _ : state) {
    r.drawer.draw(*won, viewport);
    glFinish();
  }
  reportWork(state, processSeconds() - start);
  report(state, r);
  state.counters["hidden"] = r.drawer.ui().stats().backdrop >= FrameDrawer::kHidingBackdrop ? 1 : 0;
}
BENCHMARK(BM_DrawEndScreen)->Unit(benchmark::kMillisecond)->UseRealTime();

// A whole window frame: the world's step, the effects, the drawing and the swap.
void BM_StepAndDrawFrame(benchmark::State& state) {
  DrawRig& r = rig();
  if (!r.world) return state.SkipWithError(r.error.c_str());
  const Vec2 viewport = r.window.drawableSize();
  const double start = processSeconds();
  for (auto _ : state) {
    r.world->step(kFrame);
    r.drawer.simulate(*r.world, kFrame);
    r.drawer.draw(*r.world, viewport);
    r.window.swap();
    glFinish();
  }
  reportWork(state, processSeconds() - start);
  report(state, r);
}
BENCHMARK(BM_StepAndDrawFrame)->Unit(benchmark::kMillisecond)->UseRealTime();

// The instructions of a few frames' drawing (the run's, /0, and the end screen's, /1), for callgrind (independent of the machine's load):
// registered only under valgrind, run as
//   LP_NUM_THREADS=0 valgrind --tool=callgrind --collect-atstart=no build/release/bench/draw_bench
// (no rasterising threads: llvmpipe's pixel work is counted on this thread, inside glFinish). The
// first frames are left out: llvmpipe compiles its shader variants when they are first drawn.
constexpr int kCountedFrames = 10;
// Argument 1: the end screen's frame instead of the run's.
void BM_DrawFrameForCallgrind(benchmark::State& state) {
  DrawRig& r = rig();
  World* world = state.range(0) == 1 ? endScreen(r) : r.world.get();
  if (!world) return state.SkipWithError(r.error.c_str());
  const Vec2 viewport = r.window.drawableSize();
  for (int i = 0; i < 3; ++i) {
    r.drawer.draw(*world, viewport);
    glFinish();
  }
  for (auto _ : state) {
    CALLGRIND_TOGGLE_COLLECT;
    for (int i = 0; i < kCountedFrames; ++i) {
      r.drawer.draw(*world, viewport);
      glFinish();
    }
    CALLGRIND_TOGGLE_COLLECT;
  }
  state.counters["frames"] = kCountedFrames;
  report(state, r);
}

}  // namespace
#endif

int main(int argc, char** argv) {
#if SD_HAVE_SDL
  if (RUNNING_ON_VALGRIND) benchmark::RegisterBenchmark("BM_DrawFrameForCallgrind", BM_DrawFrameForCallgrind)->Arg(0)->Arg(1)->Iterations(1);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
