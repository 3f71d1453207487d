#include "app/window_run.h"

#include <filesystem>
#include <string>

#include "app/app_runner.h"
#include "app/app_version.h"

#if SD_HAVE_SDL
#include "app/autoplay_bot.h"
#include "app/bot_skill.h"
#include "app/game_sounds.h"
#include "app/level_reload.h"
#include "app/level_start.h"
#include "app/level_watcher.h"
#include "app/window_moments.h"
#include "app/window_state_file.h"
#include "core/game_fresh_start.h"
#include "core/persist_data.h"
#include "core/player_states.h"
#include "player/player_controller.h"
#include "platform/services/settings_store.h"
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
  const char* name = AppVersion::name();
  if (options.screenshot || options.stateFile || options.shotsDir) {
    err << name << ": " << why << "; " << (options.screenshot ? "--screenshot" : options.stateFile ? "--state-file" : "--shots")
        << " needs a window\n";
    return AppRunner::ExitRuntimeError;
  }
  err << name << ": " << why << "; running headless\n";
  return std::nullopt;
}

#if SD_HAVE_SDL

constexpr const char* kSteerHintDoneKey = "SteerHintDone";  // settings: the player has steered once

int fail(const std::string& message, std::ostream& err) {
  err << AppVersion::name() << ": " << message << "\n";
  return AppRunner::ExitRuntimeError;
}

// The project's layer names and matrix, when the asset folder has them; "" or the fault.
std::string loadLayers(const std::string& assets) {
  const std::filesystem::path file = std::filesystem::path(assets) / "project" / "layers.json";
  std::error_code ec;
  if (!std::filesystem::exists(file, ec)) return "";
  engine::LayerSettingsLoad loaded = engine::loadLayerSettings(file);
  if (!loaded.settings) return loaded.error;
  engine::LayerSettings::setProject(*loaded.settings);
  return "";
}

WindowFacts factsOf(engine::WindowRunner& runner) {
  const engine::SdlPointerInput::Counts& c = runner.pointer().counts();
  WindowFacts facts{runner.framesRun(), c.frames, c.downs, c.ups, c.heldFrames, runner.paused(), runner.quitSent(),
                    runner.drawer().overlay().counter().framesPerSecond()};
  facts.autoplay = runner.autopilotActive();
  const engine::PauseScreen& pause = runner.pauseScreen();
  facts.overlayTexts = pause.texts();
  for (const engine::PauseScreen::Label& b : pause.buttons(runner.world().input().screenSize()))
    facts.overlayButtons.push_back({b.text, b.centre.x, b.centre.y});
  return facts;
}

// The first-run hint shows on level 1 until the run starts, and never again once the player has
// steered in a run (remembered in the settings).
void showSteerHint(engine::World& world, engine::SteerHint& hint) {
  engine::SettingsStore& settings = engine::Services::settings();
  if (settings.getBool(kSteerHintDoneKey, false)) return hint.setVisible(false);
  const PlayerController* player = world.findFirstActive<PlayerController>();
  const PlayerStates state = PlayerController::PlayerState;
  if (player && state == PlayerStates::Run && player->transform().position().x != 0.0f) {
    settings.setBool(kSteerHintDoneKey, true);
    return hint.setVisible(false);
  }
  hint.setVisible(player && state == PlayerStates::Idle && PersistData::Instance().CurrentLevel == 1);
}

int play(const CommandLineOptions& options, engine::SdlWindow& window, std::ostream& err) {
  // The player's files live in SDL's per-application folder unless --data-dir names another.
  std::filesystem::path folder = options.dataDir ? std::filesystem::path(*options.dataDir)
                                                 : std::filesystem::path(engine::SdlWindow::prefPath());
  if (folder.empty()) folder = engine::DataFolder::defaultPath();
  std::string error;
  if (options.level && !options.dataDir) {
    const std::optional<std::filesystem::path> fresh = LevelStart::freshFolder(error);
    if (!fresh) return fail(error, err);
    folder = *fresh;
    err << AppVersion::name() << ": level " << *options.level << " on a fresh save in " << folder.string() << "\n";
  }
  if (!engine::startFresh(gameFreshStart(folder))) return fail("cannot use the data folder \"" + folder.string() + "\"", err);

  const std::string assets = engine::assetRoot();
  if (std::string problem = loadLayers(assets); !problem.empty()) return fail(problem, err);
  std::shared_ptr<engine::JsonSceneSource> build = engine::JsonSceneSource::create(assets, error);
  if (!build) return fail("cannot read the level data:\n" + error, err);
  if (options.level)
    if (std::string problem = LevelStart::apply(*options.level, build->sceneCount()); !problem.empty()) return fail(problem, err);

  engine::World world;
  world.setSceneSource(build);
  world.random().setSeed(options.seed);
  if (!build->loadResources(world.resources(), error)) return fail("cannot read the resources:\n" + error, err);

  engine::WindowRunner runner(world, window);
  if (!runner.init()) return fail("cannot draw: " + runner.error(), err);
  if (!runner.warning().empty()) err << AppVersion::name() << ": " << runner.warning() << "\n";
  if (build->sceneCount() == 0) return fail("the build lists no scene to boot", err);
  world.loadScene(0);
  if (!world.applyPendingLoad()) return fail(world.lastLoadError(), err);

  GameSounds sounds(world);
  // --autoplay: the bot plays on screen at real speed until the player touches the screen; with
  // --levels N the run quits (and saves) once N levels are over, as a player closing the game.
  std::optional<AutoplayBot> bot;
  if (options.autoplay) {
    bot.emplace(world, BotSkill(BotSkill::parse(options.botSkill).value_or(BotSkillLevel::Expert), options.seed));
    runner.setAutopilot(&*bot);
  }
  LevelWatcher watcher(world, UINT64_MAX);
  std::uint64_t watched = 0;
  WindowMoments moments;
  std::vector<std::string> shots;
  bool shotFailed = false;

  if (options.shotsDir) {
    std::error_code ec;
    std::filesystem::create_directories(*options.shotsDir, ec);
    if (ec) return fail("cannot make the folder \"" + *options.shotsDir + "\" for --shots: " + ec.message(), err);
  }
  std::optional<WindowStateFile> state;
  if (options.stateFile) state.emplace(*options.stateFile);
  bool stateFailed = false;
  runner.onFrame = [&](engine::WindowRunner& r) {
    if (r.framesRun() != watched) {
      watched = r.framesRun();
      watcher.afterFrame();
      if (options.levels && watcher.closed().size() >= static_cast<std::size_t>(*options.levels)) r.requestQuit();
      showSteerHint(world, r.drawer().hint());
      const std::optional<std::string> moment = moments.afterFrame(world);
      if (moment && options.shotsDir && !shotFailed) {
        const std::string name = "L" + std::to_string(moments.level()) + "_" + *moment + ".png";
        r.redraw();  // the frame just shown, drawn again into the back buffer to be read
        if (r.saveScreenshot((std::filesystem::path(*options.shotsDir) / name).string())) {
          shots.push_back(name);
        } else {
          shotFailed = true;
          err << AppVersion::name() << ": " << r.error() << "\n";
        }
      }
    }
    if (!state) return;
    WindowFacts facts = factsOf(r);
    facts.shots = shots;
    facts.quit = r.quitSent();
    if (!state->update(world, facts, facts.quit) && !stateFailed) {
      stateFailed = true;
      err << AppVersion::name() << ": " << state->error() << "\n";
    }
  };
  LevelReload reload(world, build, assets);  // F5: the level again, from disk
  runner.onKeyDown = [&](engine::WindowRunner&, const std::string& key) {
    if (key == "F5") reload.reload(err);
  };
  engine::WindowRunner::Options run;
  run.frames = options.frames;
  run.screenshot = options.screenshot.value_or("");
  if (!runner.run(run)) return fail(runner.error(), err);
  return stateFailed || shotFailed ? AppRunner::ExitRuntimeError : AppRunner::ExitOk;
}

#endif

}  // namespace

std::optional<int> runWindow(const CommandLineOptions& options, std::ostream& err) {
#if SD_HAVE_SDL
  if (std::string why = engine::SdlWindow::noDisplayReason(); !why.empty()) return noWindow(options, "no display (" + why + ")", err);
  engine::SdlWindow window;
  std::string error;
  if (!window.open(engine::SdlWindow::Options{}, error)) return noWindow(options, "no display (" + error + ")", err);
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
