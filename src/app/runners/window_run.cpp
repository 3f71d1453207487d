#include "app/runners/window_run.h"

#include <filesystem>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/runners/app_runner.h"
#include "app/runners/app_version.h"

#if SD_HAVE_SDL
#include "app/bot/autoplay_bot.h"
#include "app/bot/bot_skill.h"
#include "app/runners/game_sounds.h"
#include "app/level_tools/level_reload.h"
#include "app/runners/level_start.h"
#include "app/runners/scene_lookups.h"
#include "app/report/level_watcher.h"
#include "app/runners/window_moments.h"
#include "app/runners/window_state_file.h"
#include "game/record/persist_data.h"
#include "game/player_states.h"
#include "player/player_controller.h"
#include "platform/services/settings_store.h"
#include "platform/core/world.h"
#include "platform/data/asset_root.h"
#include "platform/data/json_scene_source.h"
#include "platform/data/palette_reader.h"
#include "platform/physics/layer_settings_loader.h"
#include "platform/sdl/sdl_window.h"
#include "platform/sdl/window_runner.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_page.h"
#endif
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

WindowFacts factsOf(engine::WindowRunner& runner) {
  const engine::SdlPointerInput::Counts& c = runner.pointer().counts();
  WindowFacts facts{runner.framesRun(), c.frames, c.downs, c.ups, c.heldFrames, runner.paused(), runner.quitSent(),
                    runner.drawer().overlay().counter().framesPerSecond()};
  facts.autoplay = runner.autopilotActive();
  facts.framesShown = runner.framesShown();
  const engine::PauseScreen& pause = runner.pauseScreen();
  facts.overlayTexts = pause.texts();
  const engine::Vec2 screen = runner.world().input().screenSize();
  for (const engine::PauseScreen::Label& b : pause.buttons(screen))
    facts.overlayButtons.push_back({b.text, b.centre.x, b.centre.y, b.text, b.size.x, b.size.y});
  for (const engine::PauseScreen::Label& b : pause.controls(screen))
    facts.overlayControls.push_back({"", b.centre.x, b.centre.y, b.text, b.size.x, b.size.y});
  return facts;
}

// The first-run hint shows on level 1 until the run starts, and never again once the player has
// steered in a run (remembered in the settings).
void showSteerHint(const PlayerController* player, engine::SteerHint& hint) {
  engine::SettingsStore& settings = engine::Services::settings();
  if (settings.getBool(kSteerHintDoneKey, false)) return hint.setVisible(false);
  const PlayerStates state = PlayerController::PlayerState;
  if (player && state == PlayerStates::Run && player->transform().position().x != 0.0f) {
    settings.setBool(kSteerHintDoneKey, true);
    return hint.setVisible(false);
  }
  hint.setVisible(player && state == PlayerStates::Idle && PersistData::Instance().CurrentLevel == 1);
}

// What a window run keeps for its whole length. On the heap, since in a browser the frame loop
// outlives the call that starts it (so it holds its own copy of the options too).
struct WindowSession {
  explicit WindowSession(const CommandLineOptions& o) : options(o) {}
  CommandLineOptions options;
  engine::World world;
  SceneLookups lookups{world};
  std::shared_ptr<engine::JsonSceneSource> build;
  std::optional<engine::WindowRunner> runner;
  std::optional<GameSounds> sounds;
  std::optional<AutoplayBot> bot;
  std::optional<LevelWatcher> watcher;
  std::optional<LevelReload> reload;
  std::uint64_t watched = 0;
  WindowMoments moments;
  std::vector<std::string> shots;
  bool shotFailed = false;
  std::optional<WindowStateFile> state;
  bool stateFailed = false;
  bool runGoing = false;  // told to the page (its wake lock)
};

// Once per frame shown: the level watcher, the bot's level count, the first-run hint, the
// pictures of --shots.
void afterShownFrame(WindowSession& s, engine::WindowRunner& r, std::ostream& err) {
  s.watched = r.framesRun();
  s.watcher->afterFrame();
  if (s.options.levels && s.watcher->closedCount() >= static_cast<std::size_t>(*s.options.levels)) r.requestQuit();
  showSteerHint(s.lookups.player(), r.drawer().hint());
  if (!s.options.shotsDir || s.shotFailed) return;
  const std::optional<std::string> moment = s.moments.afterFrame(s.world);
  if (!moment) return;
  const std::string name = "L" + std::to_string(s.moments.level()) + "_" + *moment + ".png";
  r.redraw();  // the frame just shown, drawn again into the back buffer to be read
  if (r.saveScreenshot((std::filesystem::path(*s.options.shotsDir) / name).string())) {
    s.shots.push_back(name);
  } else {
    s.shotFailed = true;
    err << AppVersion::name() << ": " << r.error() << "\n";
  }
}

// The state file now (--state-file).
void writeState(WindowSession& s, engine::WindowRunner& r, std::ostream& err) {
  WindowFacts facts = factsOf(r);
  facts.shots = s.shots;
  facts.quit = r.quitSent();
  if (!s.state->update(s.world, facts, true) && !s.stateFailed) {
    s.stateFailed = true;
    err << AppVersion::name() << ": " << s.state->error() << "\n";
  }
}

int play(const CommandLineOptions& options, engine::SdlWindow& window, std::ostream& err) {
  // The player's files live in SDL's per-application folder unless --data-dir names another;
  // --level N without one plays on a fresh save.
  AppRunner::StartSteps steps;
  steps.folder = [&](std::string& error) -> std::optional<std::filesystem::path> {
    if (options.level && !options.dataDir) {
      std::optional<std::filesystem::path> fresh = LevelStart::freshFolder(error);
      if (fresh) err << AppVersion::name() << ": level " << *options.level << " on a fresh save in " << fresh->string() << "\n";
      return fresh;
    }
    std::filesystem::path folder = options.dataDir ? std::filesystem::path(*options.dataDir)
                                                   : std::filesystem::path(engine::SdlWindow::prefPath());
    if (folder.empty()) folder = engine::DataFolder::defaultPath();
    return folder;
  };
  steps.folderRefused = [&window](const std::string& why) { window.showError(AppVersion::name(), why); };
  std::string assets;
  std::shared_ptr<engine::JsonSceneSource> build;  // as the start's check opened it
  if (const int code = AppRunner::startRun(steps, assets, err, &build); code != AppRunner::ExitOk) return code;
  std::string error;
  auto session = std::make_unique<WindowSession>(options);
  session->build = build ? std::move(build) : engine::JsonSceneSource::create(assets, error);
  if (!session->build) return fail("cannot read the level data:\n" + error, err);
  if (options.level)
    if (std::string problem = LevelStart::apply(*options.level, session->build->sceneCount()); !problem.empty())
      return fail(problem, err);

  engine::World& world = session->world;
  world.setSceneSource(session->build);
  world.random().setSeed(options.seed);
  if (!session->build->loadResources(world.resources(), error)) return fail("cannot read the resources:\n" + error, err);

  // The levels' looks (the start's judge has checked the file and the scenes' themes already).
  engine::PaletteLoad palette = engine::loadProjectPalette(assets);
  if (!palette.palette) return fail("cannot read the palette:\n" + palette.error, err);

  engine::WindowRunner& runner = session->runner.emplace(world, window);
  if (!runner.init()) return fail("cannot draw: " + runner.error(), err);
  runner.drawer().setPalette(std::move(*palette.palette));
  if (!runner.warning().empty()) err << AppVersion::name() << ": " << runner.warning() << "\n";
  if (session->build->sceneCount() == 0) return fail("the build lists no scene to boot", err);
  world.loadScene(0);
  if (!world.applyPendingLoad()) return fail(world.lastLoadError(), err);

  session->sounds.emplace(world);
  // --autoplay: the bot plays on screen at real speed until the player touches the screen; with
  // --levels N the run quits (and saves) once N levels are over, as a player closing the game.
  if (options.autoplay) {
    session->bot.emplace(world, BotSkill(BotSkill::parse(options.botSkill).value_or(BotSkillLevel::Expert), options.seed));
    runner.setAutopilot(&*session->bot);
  }
  session->watcher.emplace(world, UINT64_MAX);
  if (options.shotsDir) {
    std::error_code ec;
    std::filesystem::create_directories(*options.shotsDir, ec);
    if (ec) return fail("cannot make the folder \"" + *options.shotsDir + "\" for --shots: " + ec.message(), err);
  }
  if (options.stateFile) session->state.emplace(*options.stateFile);
  session->reload.emplace(world, session->build, assets);  // F5: the level again, from disk

  WindowSession* s = session.get();
  std::ostream* out = &err;
  // The settings panel is a dialog: the run stands still under it.
  runner.dialogOpen = [s] { return s->lookups.dialogOpen(); };
  runner.onFrame = [s, out](engine::WindowRunner& r) {
    if (r.framesRun() != s->watched) afterShownFrame(*s, r, *out);
    // The pause button shows while a run is going; once the level is over, nothing waits on a return.
    const PlayerStates state = PlayerController::PlayerState;
    const bool player = s->lookups.player() != nullptr;
    r.drawer().pause().setPauseButton(player && (state == PlayerStates::Run || state == PlayerStates::Paint));
    r.drawer().pause().setWaitsOnReturn(!player || (state != PlayerStates::Finish && state != PlayerStates::Dead));
#ifdef __EMSCRIPTEN__
    const bool going = player && (state == PlayerStates::Run || state == PlayerStates::Paint) && !r.paused() && !r.inBackground();
    if (going != s->runGoing) engine::web::setRunGoing(s->runGoing = going);
#else
    if (s->state && (r.quitSent() || s->state->due())) writeState(*s, r, *out);
#endif
  };
#ifdef __EMSCRIPTEN__
  // A page reads the state when it asks for it (tests, the wake lock), not a few times a second.
  if (s->state) engine::web::setStateRequestHandler([s, out] { writeState(*s, *s->runner, *out); });
#endif
  runner.onKeyDown = [s, out](engine::WindowRunner&, const std::string& key) {
    if (key == "F5") s->reload->reload(*out);
  };
  engine::WindowRunner::Options run;
  run.frames = options.frames;
  run.screenshot = options.screenshot.value_or("");
#ifdef __EMSCRIPTEN__
  session.release();  // the page's frame loop uses it from here on, for as long as the page lives
#endif
  const bool ran = runner.run(run);
  engine::Services::finishSending();
  if (!ran) return fail(runner.error(), err);
  return s->stateFailed || s->shotFailed ? AppRunner::ExitRuntimeError : AppRunner::ExitOk;
}

#endif

}  // namespace

std::optional<int> runWindow(const CommandLineOptions& options, std::ostream& err) {
#if SD_HAVE_SDL
  if (std::string why = engine::SdlWindow::noDisplayReason(); !why.empty()) return noWindow(options, "no display (" + why + ")", err);
  auto window = std::make_unique<engine::SdlWindow>();
  std::string error;
  if (!window->open(engine::SdlWindow::Options{}, error)) return noWindow(options, "no display (" + error + ")", err);
#ifdef __EMSCRIPTEN__
  engine::SdlWindow& open = *window.release();  // the page's frame loop draws into it until the page closes
#else
  engine::SdlWindow& open = *window;
#endif
  try {
    return play(options, open, err);
  } catch (const std::exception& e) {
    err << AppVersion::name() << ": " << e.what() << "\n";
    return AppRunner::ExitRuntimeError;
  }
#else
  return noWindow(options, "no window backend in this build", err);
#endif
}

}  // namespace app
