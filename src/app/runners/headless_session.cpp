#include "app/runners/headless_session.h"

#include <cstdint>
#include <filesystem>
#include <sstream>
#include <vector>

#include "app/runners/app_runner.h"
#include "app/runners/app_version.h"
#include "app/bot/autoplay_bot.h"
#include "app/bot/bot_skill.h"
#include "app/report/canvas_export.h"
#include "app/runners/level_start.h"
#include "app/runners/headless_screenshot.h"
#include "app/level_tools/level_data_digest.h"
#include "app/report/level_watcher.h"
#include "app/runners/scratch_data_folder.h"
#include "app/record/state_hash.h"
#include "app/record/trace_recorder.h"
#include "game/record/persist_data.h"
#include "game/record/persist_json.h"
#include "game/player_states.h"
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

namespace {
int fail(std::ostream& err, const std::string& message) {
  err << AppVersion::name() << ": " << message << "\n";
  return AppRunner::ExitRuntimeError;
}
}  // namespace

// What one run holds from its start to its outputs, in the order it is made (and undone).
struct HeadlessSession::Run {
  std::string assets;
  std::optional<ScratchDataFolder> scratch;
  std::shared_ptr<engine::JsonSceneSource> build;
  std::optional<engine::HeadlessRunner> runner;
  std::optional<engine::ScriptedInput> script;
  std::optional<AutoplayBot> bot;
  InputTrace recorded;
  std::optional<TraceRecorder> recorder;
  std::optional<LevelWatcher> watcher;
  std::optional<HeadlessScreenshot> screenshot;
  std::string exportError;
  int exported = 0;     // levels whose walls were written
  std::string stopped;  // why the run could not finish, if it could not

  engine::World& world() { return runner->world(); }
};

int HeadlessSession::run(std::ostream& err) {
  Run r;
  if (const int status = start(r, err); status != AppRunner::ExitOk) return status;
  if (std::string problem = buildWorld(r); !problem.empty()) return fail(err, problem);
  connectInput(r);
  watchLevels(r, err);
  if (std::string problem = prepareOutputs(r); !problem.empty()) return fail(err, problem);
  if (!r.runner->boot()) return fail(err, r.runner->error());
  if (std::string problem = runFrames(r); !problem.empty()) return fail(err, problem);
  return finish(r, err);
}

int HeadlessSession::start(Run& r, std::ostream& err) {
  // The trace first: a file that cannot be read stops the run before anything is touched.
  if (options_.replay)
    if (std::string problem = takeReplay(err); !problem.empty()) return fail(err, problem);

  // The run's start as every mode has it (AppRunner::startRun). Without --data-dir a headless run
  // plays in a fresh folder of its own, made once the level data passed, never in the player's
  // (so --level N without one starts from a fresh save).
  AppRunner::StartSteps steps;
  steps.folder = [&](std::string& error) -> std::optional<std::filesystem::path> {
    if (options_.dataDir) return std::filesystem::path(*options_.dataDir);
    r.scratch.emplace(options_.keepDataDir, err);
    if (!r.scratch->ok()) {
      error = r.scratch->error();
      return std::nullopt;
    }
    return r.scratch->path();
  };
  steps.afterFresh = [&](const std::filesystem::path& folder) {
    return replay_ && replay_->start ? restoreStart(*replay_->start, folder, err) : std::string();
  };
  return AppRunner::startRun(steps, r.assets, err, &r.build);
}

std::string HeadlessSession::buildWorld(Run& r) {
  std::string error;
  if (!r.build) r.build = engine::JsonSceneSource::create(r.assets, error);  // as the start's check opened it, else read now
  if (!r.build) return "cannot read the level data:\n" + error;
  if (options_.level)
    if (std::string problem = LevelStart::apply(*options_.level, r.build->sceneCount()); !problem.empty()) return problem;
  r.runner.emplace(r.build, engine::HeadlessRunner::Options{options_.seed, engine::RuntimePlatform::Desktop});
  if (!r.build->loadResources(r.world().resources(), error)) return "cannot read the resources:\n" + error;
  return "";
}

// Input: the trace, the bot or nobody; recorded on the way in when asked.
void HeadlessSession::connectInput(Run& r) {
  engine::InputSource* source = nullptr;
  if (replay_) {
    r.script.emplace([cursor = FrameRuns::Cursor(replay_->frames)](std::uint64_t n) mutable { return cursor.at(n); });
    source = &*r.script;
  } else if (options_.autoplay) {
    r.bot.emplace(r.world(), BotSkill(BotSkill::parse(options_.botSkill).value_or(BotSkillLevel::Expert), options_.seed));
    source = &*r.bot;
  }
  r.recorded.seed = options_.seed;
  r.recorded.command = modeCommand(options_);
  if (options_.record) {
    r.recorder.emplace(source, r.recorded);
    source = &*r.recorder;
  }
  r.world().input().setSource(source);
}

// Each level's end: its walls exported, its entry in the report and a progress line.
void HeadlessSession::watchLevels(Run& r, std::ostream& err) {
  // Only a level run has a bound: --frames N runs as long as it is told.
  r.watcher.emplace(r.world(), options_.levels ? kLevelFrameBound : UINT64_MAX);
  if (options_.report) report_.streamTo(*options_.report);
  r.watcher->onLevelEnded = [this, &r](const LevelRecord&) { exportWalls(r, static_cast<int>(r.watcher->closedCount()) + 1); };
  r.watcher->onLevelClosed = [this, &r, &err](const LevelRecord& record) {
    exportWalls(r, static_cast<int>(r.watcher->closedCount()));
    report_.add(record);
    err << RunReport::progressLine(record) << "\n";
    if (onLevel) onLevel(record);
  };
}

void HeadlessSession::exportWalls(Run& r, int ordinal) {
  if (!options_.canvasDir || r.exported >= ordinal || !r.exportError.empty()) return;
  r.exported = ordinal;
  CanvasExport::writeLevel(r.world(), *options_.canvasDir, ordinal, r.exportError);
}

// The start a trace carries (what the game holds before its first frame) and the screenshot's
// renderer: both before the first frame.
std::string HeadlessSession::prepareOutputs(Run& r) {
  if (options_.record) {
    std::string digestError;
    r.recorded.start = currentStart(r.assets, digestError);
    if (!r.recorded.start) return digestError;
  }
  if (options_.screenshot) {
    std::string why;
    r.screenshot.emplace();
    if (!r.screenshot->open(why)) return why;
  }
  return "";
}

std::string HeadlessSession::runFrames(Run& r) {
  LevelWatcher& watcher = *r.watcher;
  std::uint64_t framesOutsideLevels = 0;
  while (true) {
    if (watcher.timedOut()) {
      const LevelRecord& last = watcher.lastClosed();
      r.stopped = "level " + std::to_string(last.level) + " (scene " + std::to_string(last.scene) + ") did not end within " +
                  std::to_string(kLevelFrameBound) + " frames (" + std::to_string(kLevelFrameBound / 60) + " s of game time)";
      break;
    }
    if (options_.levels && watcher.closedCount() >= static_cast<std::size_t>(*options_.levels)) break;
    if (options_.frames && framesRun_ >= *options_.frames) break;
    if (replay_ && !options_.frames && framesRun_ >= replay_->frames.size()) {
      r.stopped = *options_.replay + ": the trace ended after " + std::to_string(framesRun_) + " frames, before level " +
                  std::to_string(*options_.levels) + " of the run had ended";
      break;
    }
    if (options_.levels && !watcher.open() && ++framesOutsideLevels > kLevelFrameBound) {
      r.stopped = "no level scene was loaded within " + std::to_string(kLevelFrameBound) + " frames";
      break;
    }
    if (!r.runner->step()) return r.runner->error();
    ++framesRun_;
    if (r.screenshot) r.screenshot->simulate(r.world(), engine::HeadlessRunner::kFrameTime);
    watcher.afterFrame();
    if (!r.exportError.empty()) return r.exportError;
  }
  return "";
}

int HeadlessSession::finish(Run& r, std::ostream& err) {
  // A run cut short keeps the walls of the level it stopped in.
  if (r.watcher->open()) exportWalls(r, static_cast<int>(r.watcher->closedCount()) + 1);
  if (!r.exportError.empty()) return fail(err, r.exportError);
  // The picture of the last frame run (frame N of --frames N), before the quit step.
  std::string shotError;
  if (r.screenshot && !r.screenshot->save(r.world(), *options_.screenshot, shotError)) return fail(err, shotError);
  r.runner->quit();
  engine::Services::finishSending();

  report_.setHash(StateHash::of(r.world()));
  int status = AppRunner::ExitOk;
  if (options_.record)
    if (engine::FileResult saved = r.recorded.save(*options_.record); !saved) status = fail(err, saved.message);
  if (options_.report)
    if (engine::FileResult saved = report_.write(); !saved) status = fail(err, saved.message);
  if (!r.stopped.empty()) status = fail(err, r.stopped);
  return status;
}

}  // namespace app
