#include "app/headless_session.h"

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <vector>

#include "app/app_runner.h"
#include "app/app_version.h"
#include "app/autoplay_bot.h"
#include "app/bot_skill.h"
#include "app/canvas_export.h"
#include "app/level_start.h"
#include "app/headless_screenshot.h"
#include "app/level_data_digest.h"
#include "app/level_watcher.h"
#include "app/scratch_data_folder.h"
#include "app/state_hash.h"
#include "app/trace_recorder.h"
#include "core/game_fresh_start.h"
#include "core/persist_data.h"
#include "core/persist_json.h"
#include "core/player_states.h"
#include "platform/data/asset_root.h"
#include "platform/data/json_scene_source.h"
#include "platform/headless/headless_runner.h"
#include "platform/headless/scripted_input.h"
#include "platform/services/atomic_file.h"
#include "platform/services/data_folder.h"
#include "platform/services/local_sdk_backend.h"
#include "platform/services/services.h"
#include "player/player_controller.h"

namespace app {
namespace {

std::vector<std::string> words(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// The flags a trace keeps as its command: what decides how long the run goes.
std::string modeCommand(const CommandLineOptions& o) {
  const std::string start = o.level ? " --level " + std::to_string(*o.level) : "";
  if (o.levels) return "--headless --autoplay --levels " + std::to_string(*o.levels) + start;
  return "--headless --frames " + std::to_string(o.frames.value_or(0)) + start;
}

// The progress record, settings and remote values as loaded now, and the level data's digest.
std::optional<TraceStart> currentStart(const std::string& assets, std::string& error) {
  TraceStart start;
  start.levelData = levelDataDigest(assets, error);
  if (start.levelData.empty()) return std::nullopt;
  start.progress = PersistToJson(PersistData::Instance());
  start.settings = engine::Services::settings().text();
  auto* local = dynamic_cast<engine::LocalSdkBackend*>(&engine::Services::publisher());
  start.remote = local ? local->remoteConfigText() : "{}";
  return start;
}

// Writes the trace's start into the run's data folder. Files already there are kept aside first
// (renamed, never overwritten), so replaying into a used folder loses nothing.
std::string restoreStart(const TraceStart& start, const std::filesystem::path& folder, std::ostream& err) {
  const std::pair<const char*, std::string> files[] = {
      {"Persist Tolvera", "\xEF\xBB\xBF" + start.progress},
      {engine::SettingsStore::kFileName, start.settings},
      {engine::LocalSdkBackend::kRemoteConfigFileName, start.remote},
  };
  for (const auto& [name, bytes] : files) {
    const std::filesystem::path file = folder / name;
    std::error_code ec;
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
      const engine::KeptAside kept = engine::keepAside(file, "before-replay");
      if (!kept.result) return kept.result.message + "; the replay needs the trace's start there";
      err << AppVersion::name() << ": the replay starts from the trace's start; kept the folder's \"" << name << "\" as \""
          << kept.keptAs.filename().string() << "\"\n";
    }
    if (const engine::FileResult written = engine::writeFileAtomically(file, bytes); !written) return written.message;
  }
  return "";
}

}  // namespace

std::string HeadlessSession::takeReplay(std::ostream& err) {
  std::string error;
  replay_ = InputTrace::load(*options_.replay, error);
  if (!replay_) return error;
  const CommandLine::Result recorded = CommandLine::parse(words(replay_->command));
  const bool usable = recorded.ok && (recorded.options.frames || recorded.options.levels);
  if (!usable)
    return *options_.replay + ":1: the trace's command \"" + replay_->command + "\" is not a headless run this program can replay" +
           (recorded.ok ? "" : " (" + recorded.error + ")");
  if (!options_.frames && !options_.levels) {
    options_.frames = recorded.options.frames;
    options_.levels = recorded.options.levels;
  }
  options_.level = recorded.options.level;
  if (replay_->start) {
    std::string error;
    const std::string digest = levelDataDigest(engine::assetRoot(), error);
    if (digest.empty()) return error;
    if (digest != replay_->start->levelData)
      return *options_.replay + ":" + std::to_string(replay_->startLine) + ": the trace was recorded on other level data (digest " +
             replay_->start->levelData + ", these assets " + digest + "), so it would not replay the same run";
  }
  if (!options_.seedGiven) {
    options_.seed = replay_->seed;
  } else if (options_.seed != replay_->seed) {
    err << AppVersion::name() << ": replaying with seed " << options_.seed << "; the trace was recorded with seed "
        << replay_->seed << "\n";
  }
  return "";
}

int HeadlessSession::run(std::ostream& err) {
  auto fail = [&](const std::string& message) {
    err << AppVersion::name() << ": " << message << "\n";
    return AppRunner::ExitRuntimeError;
  };
  // The trace first: a file that cannot be read stops the run before anything is touched.
  if (options_.replay)
    if (std::string problem = takeReplay(err); !problem.empty()) return fail(problem);

  // The same judge as --validate, before anything is touched: level data it refuses does not start.
  AppRunner::registerTypes();
  const std::string assets = engine::assetRoot();
  if (!AppRunner::checkLevelData(assets, err)) return AppRunner::ExitRuntimeError;

  // A fresh start: the data folder first (it sweeps temporaries a killed run left), then no
  // record, no services and no play state from an earlier run in this process.
  // Without --data-dir a headless run plays in a fresh folder of its own, never in the player's
  // (so --level N without one starts from a fresh save).
  std::optional<ScratchDataFolder> scratch;
  if (!options_.dataDir) {
    scratch.emplace(options_.keepDataDir, err);
    if (!scratch->ok()) return fail(scratch->error());
  }
  const std::filesystem::path folder = options_.dataDir ? std::filesystem::path(*options_.dataDir) : scratch->path();
  if (!engine::startFresh(gameFreshStart(folder))) return fail("cannot use the data folder \"" + folder.string() + "\"");
  if (replay_ && replay_->start)
    if (std::string problem = restoreStart(*replay_->start, folder, err); !problem.empty()) return fail(problem);
  std::string error;

  if (std::string problem = AppRunner::loadLayers(assets); !problem.empty()) return fail(problem);
  std::shared_ptr<engine::JsonSceneSource> build = engine::JsonSceneSource::create(assets, error);
  if (!build) return fail("cannot read the level data:\n" + error);
  if (options_.level)
    if (std::string problem = LevelStart::apply(*options_.level, build->sceneCount()); !problem.empty()) return fail(problem);
  engine::HeadlessRunner runner(build, engine::HeadlessRunner::Options{options_.seed, engine::RuntimePlatform::Desktop});
  if (!build->loadResources(runner.world().resources(), error)) return fail("cannot read the resources:\n" + error);
  engine::World& world = runner.world();

  // Input: the trace, the bot or nobody; recorded on the way in when asked.
  std::optional<engine::ScriptedInput> script;
  std::optional<AutoplayBot> bot;
  engine::InputSource* source = nullptr;
  if (replay_) {
    script.emplace(replay_->frames);
    source = &*script;
  } else if (options_.autoplay) {
    bot.emplace(world, BotSkill(BotSkill::parse(options_.botSkill).value_or(BotSkillLevel::Expert), options_.seed));
    source = &*bot;
  }
  InputTrace recorded;
  recorded.seed = options_.seed;
  recorded.command = modeCommand(options_);
  std::optional<TraceRecorder> recorder;
  if (options_.record) {
    recorder.emplace(source, recorded);
    source = &*recorder;
  }
  world.input().setSource(source);

  // Only a level run has a bound: --frames N runs as long as it is told.
  LevelWatcher watcher(world, options_.levels ? kLevelFrameBound : UINT64_MAX);
  if (options_.report) report_.streamTo(*options_.report);
  std::string exportError;
  int exported = 0;  // levels whose walls were written
  auto exportWalls = [&](int ordinal) {
    if (!options_.canvasDir || exported >= ordinal || !exportError.empty()) return;
    exported = ordinal;
    CanvasExport::writeLevel(world, *options_.canvasDir, ordinal, exportError);
  };
  watcher.onLevelEnded = [&](const LevelRecord&) { exportWalls(static_cast<int>(watcher.closedCount()) + 1); };
  watcher.onLevelClosed = [&](const LevelRecord& record) {
    exportWalls(static_cast<int>(watcher.closedCount()));
    report_.add(record);
    err << RunReport::progressLine(record) << "\n";
    if (onLevel) onLevel(record);
  };

  // The start a trace carries: what the game holds before its first frame.
  if (options_.record) {
    std::string digestError;
    recorded.start = currentStart(assets, digestError);
    if (!recorded.start) return fail(digestError);
  }
  std::optional<HeadlessScreenshot> screenshot;
  if (options_.screenshot) {
    std::string why;
    screenshot.emplace();
    if (!screenshot->open(why)) return fail(why);
  }
  if (!runner.boot()) return fail(runner.error());
  std::string stopped;  // why the run could not finish, if it could not
  std::uint64_t framesOutsideLevels = 0;
  while (true) {
    if (watcher.timedOut()) {
      const LevelRecord& last = watcher.lastClosed();
      stopped = "level " + std::to_string(last.level) + " (scene " + std::to_string(last.scene) + ") did not end within " +
                std::to_string(kLevelFrameBound) + " frames (" + std::to_string(kLevelFrameBound / 60) + " s of game time)";
      break;
    }
    if (options_.levels && watcher.closedCount() >= static_cast<std::size_t>(*options_.levels)) break;
    if (options_.frames && framesRun_ >= *options_.frames) break;
    if (replay_ && !options_.frames && framesRun_ >= replay_->frames.size()) {
      stopped = *options_.replay + ": the trace ended after " + std::to_string(framesRun_) + " frames, before level " +
                std::to_string(*options_.levels) + " of the run had ended";
      break;
    }
    if (options_.levels && !watcher.open() && ++framesOutsideLevels > kLevelFrameBound) {
      stopped = "no level scene was loaded within " + std::to_string(kLevelFrameBound) + " frames";
      break;
    }
    if (!runner.step()) return fail(runner.error());
    ++framesRun_;
    if (screenshot) screenshot->simulate(world, engine::HeadlessRunner::kFrameTime);
    watcher.afterFrame();
    if (!exportError.empty()) return fail(exportError);
  }
  // A run cut short keeps the walls of the level it stopped in.
  if (watcher.open()) exportWalls(static_cast<int>(watcher.closedCount()) + 1);
  if (!exportError.empty()) return fail(exportError);
  // The picture of the last frame run (frame N of --frames N), before the quit step.
  std::string shotError;
  if (screenshot && !screenshot->save(world, *options_.screenshot, shotError)) return fail(shotError);
  runner.quit();

  report_.setHash(StateHash::of(world));
  int status = AppRunner::ExitOk;
  if (options_.record)
    if (engine::FileResult saved = recorded.save(*options_.record); !saved) status = fail(saved.message);
  if (options_.report)
    if (engine::FileResult saved = report_.write(); !saved) status = fail(saved.message);
  if (!stopped.empty()) status = fail(stopped);
  return status;
}

}  // namespace app
