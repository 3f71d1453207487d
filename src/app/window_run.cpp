/*
 * Opens a window, boots the first scene of the build in it and runs the game to the end, turning
 * each outcome into an exit status or a request to go headless. Control passes from runWindow,
 * which checks for a display and opens the window, to play, which prepares data, world and runner
 * in that order. Going headless is possible only until the window is open; later failures end with
 * an error status. Built without SDL, it has just the no-window answer.
 */
#include "app/window_run.h"

#include <filesystem>
#include <string>

#include "app/app_runner.h"
#include "app/app_version.h"

#if SD_HAVE_SDL
#include "app/window_state_file.h"
#include "core/persist_data.h"
#include "platform/core/world.h"
#include "platform/data/asset_root.h"
#include "platform/data/json_scene_source.h"
#include "platform/physics/layer_settings_loader.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/window_runner.h"
#include "platform/services/data_folder.h"
#include "platform/services/services.h"
#endif

namespace app {
namespace {

// A window-only output was asked for: going headless would quietly not produce it.
std::optional<int> noWindow(const CommandLineOptions& options, const std::string& why, std::ostream& err) {
  // With both outputs asked for, the message names only --screenshot. The empty optional is what
  // tells the caller to carry on headless.
  const char* name = AppVersion::name();
  if (options.screenshot || options.stateFile) {
    err << name << ": " << why << "; " << (options.screenshot ? "--screenshot" : "--state-file")
        << " needs a window\n";
    return AppRunner::ExitRuntimeError;
  }
  err << name << ": " << why << "; running headless\n";
  return std::nullopt;
}

#if SD_HAVE_SDL

// Returns the status so that a caller can report and leave in a single return statement.
int fail(const std::string& message, std::ostream& err) {
  err << AppVersion::name() << ": " << message << "\n";
  return AppRunner::ExitRuntimeError;
}

// The values are matched to WindowFacts by position, so they must follow its field order; the
// fields after framesPerSecond keep their defaults.
WindowFacts factsOf(engine::WindowRunner& runner) {
  const engine::SdlPointerInput::Counts& c = runner.pointer().counts();
  return {runner.framesRun(), c.frames, c.downs, c.ups, c.heldFrames, runner.paused(), runner.quitSent(),
          runner.drawer().overlay().counter().framesPerSecond()};
}

int play(const CommandLineOptions& options, engine::SdlWindow& window, std::ostream& err) {
  // The player's files live in SDL's per-application folder unless --data-dir names another.
  std::filesystem::path folder = options.dataDir ? std::filesystem::path(*options.dataDir)
                                                 : std::filesystem::path(engine::SdlWindow::prefPath());
  if (folder.empty()) folder = engine::DataFolder::defaultPath();
  // The folder is set before the services are reset and the progress record's instance is dropped,
  // so whatever is built anew afterwards finds the chosen folder in place.
  if (!engine::DataFolder::set(folder)) return fail("cannot use the data folder \"" + folder.string() + "\"", err);
  engine::Services::reset();
  PersistManager<PersistData>::DropInstance();
  AppRunner::registerTypes();

  const std::string assets = engine::assetRoot();
  // checkLevelData is given `err` for its own messages, so only the status is returned here.
  if (!AppRunner::checkLevelData(assets, err)) return AppRunner::ExitRuntimeError;  // the --validate judge
  if (std::string problem = AppRunner::loadLayers(assets); !problem.empty()) return fail(problem, err);
  std::string error;
  std::shared_ptr<engine::JsonSceneSource> build = engine::JsonSceneSource::create(assets, error);
  if (!build) return fail("cannot read the level data:\n" + error, err);

  engine::World world;
  world.setSceneSource(build);
  // Seeded before the resources and the first scene are loaded, so random draws made during
  // loading also follow from --seed.
  world.random().setSeed(options.seed);
  if (!build->loadResources(world.resources(), error)) return fail("cannot read the resources:\n" + error, err);

  engine::WindowRunner runner(world, window);
  if (!runner.init()) return fail("cannot draw: " + runner.error(), err);
  if (!runner.warning().empty()) err << AppVersion::name() << ": " << runner.warning() << "\n";
  if (build->sceneCount() == 0) return fail("the build lists no scene to boot", err);
  world.loadScene(0);
  // The load is applied at once instead of waiting for the first frame, so a broken scene is
  // reported before the run begins.
  if (!world.applyPendingLoad()) return fail(world.lastLoadError(), err);

  std::optional<WindowStateFile> state;
  if (options.stateFile) state.emplace(*options.stateFile);
  // Limits the message to the first failed write. The run goes on, but the flag turns the final
  // exit status into an error even if later writes succeed.
  bool stateFailed = false;
  // The callback refers to locals of this function, which stay alive for the whole of runner.run
  // below.
  runner.onFrame = [&](engine::WindowRunner& r) {
    if (!state) return;
    WindowFacts facts = factsOf(r);
    facts.quit = r.quitSent();
    // The quit flag doubles as `force`, so the last state is written even when kInterval has not
    // passed since the previous write.
    if (!state->update(world, facts, facts.quit) && !stateFailed) {
      stateFailed = true;
      err << AppVersion::name() << ": " << state->error() << "\n";
    }
  };
  engine::WindowRunner::Options run;
  run.frames = options.frames;
  run.screenshot = options.screenshot.value_or("");
  if (!runner.run(run)) return fail(runner.error(), err);
  return stateFailed ? AppRunner::ExitRuntimeError : AppRunner::ExitOk;
}

#endif

}  // namespace

std::optional<int> runWindow(const CommandLineOptions& options, std::ostream& err) {
#if SD_HAVE_SDL
  if (std::string why = engine::SdlWindow::noDisplayReason(); !why.empty()) return noWindow(options, "no display (" + why + ")", err);
  engine::SdlWindow window;
  std::string error;
  if (!window.open(engine::SdlWindow::Options{}, error)) return noWindow(options, "no display (" + error + ")", err);
  // From here on an exception is reported and becomes an error status; there is no return to
  // headless once the window is open.
  try {
    return play(options, window, err);
  } catch (const std::exception& e) {
    err << AppVersion::name() << ": " << e.what() << "\n";
    return AppRunner::ExitRuntimeError;
  }
#else
  return noWindow(options, "no window backend in this build", err);
#endif
}

}  // namespace app
