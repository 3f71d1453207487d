/*
 * Takes a command line to an exit code: usage errors and help are answered first, then the run
 * goes to validation, the window or a headless session. startRun() is the common start sequence,
 * which a mode adapts through its StartSteps. Both validation and the start check register the
 * types first and let printProblems() separate errors from warnings.
 */
#include "app/runners/app_runner.h"

#include <exception>

#include "app/runners/analytics_setup.h"
#include "app/runners/app_version.h"
#include "app/runners/headless_screenshot.h"
#include "app/runners/headless_session.h"
#include "app/level_tools/level_validator.h"
#include "app/runners/window_run.h"
#include "game/game_fresh_start.h"
#include "game/record/persist_data.h"
#include "game/register_game_types.h"
#include "platform/engine_types.h"
#include "platform/anim/anim_types.h"
#include "platform/camera/camera_types.h"
#include "platform/core/type_registry.h"
#include "platform/data/asset_root.h"
#include "platform/data/json_scene_source.h"
#include "platform/data/validate_files.h"
#include "platform/fresh_start.h"
#include "platform/fx/fx_types.h"
#include "platform/headless/headless_runner.h"
#include "platform/physics/layer_settings_loader.h"
#include "platform/physics/register_physics_types.h"
#include "platform/services/data_folder.h"
#include "platform/services/services.h"
#include "platform/ui/ui_types.h"

namespace app {
namespace {

// Flags this build cannot honour: a usage error, as an unknown flag is.
const char* unavailableFlag(const CommandLineOptions& o) {
  // Only a headless screenshot is refused here; without --headless the flag passes.
  if (o.screenshot && o.headless && !HeadlessScreenshot::available()) return "--screenshot";
  return nullptr;
}

}  // namespace

int AppRunner::run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  const CommandLine::Result parsed = CommandLine::parse(args);
  if (!parsed.ok) {
    err << AppVersion::name() << ": " << parsed.error << "\n" << CommandLine::usageLine();
    return ExitUsage;
  }
  const CommandLineOptions& options = parsed.options;
  if (options.help) {
    out << CommandLine::helpText();
    return ExitOk;
  }
  if (const char* flag = unavailableFlag(options)) {
    err << AppVersion::name() << ": " << flag << " needs the window backend, which this build does not have\n"
        << CommandLine::usageLine();
    return ExitUsage;
  }
  if (!options.validate) setUpAnalytics(options, err);
  CommandLineOptions headless = options;
  if (!options.validate && !options.headless) {
    // No status means that no window run took place, so the run continues headless on a copy of
    // the options.
    if (std::optional<int> status = runWindow(options, err)) return *status;
    headless.headless = true;
    // A limit is set only if the user gave none, so that the fallback ends by itself; --frames or
    // --levels stays in force.
    if (!headless.frames && !headless.levels) headless.frames = FallbackFrames;
  }
  try {
    if (options.validate) return validate(options, out, err);
    return HeadlessSession(headless).run(err);
  } catch (const std::exception& e) {
    err << AppVersion::name() << ": " << e.what() << "\n";
    return ExitRuntimeError;
  }
}

namespace {

// Prints every line; returns how many are errors (the rest are warnings).
std::size_t printProblems(const std::vector<std::string>& problems, std::ostream& err) {
  // Warnings are printed but not counted: two errors and one warning give three lines, "2
  // problems" and a return of 2.
  std::size_t errors = 0;
  for (const std::string& line : problems) {
    err << line << "\n";
    if (!LevelValidator::isWarning(line)) ++errors;
  }
  if (errors > 0)
    err << AppVersion::name() << ": " << errors << (errors == 1 ? " problem" : " problems") << " in the level data\n";
  return errors;
}

}  // namespace

int AppRunner::validate(const CommandLineOptions& options, std::ostream& out, std::ostream& err) {
  registerTypes();
  const std::vector<std::string> problems = LevelValidator::check(options.validateFiles);
  if (printProblems(problems, err) > 0) return ExitRuntimeError;
  // Past the check above no errors are left, so the whole list is warnings: two of them give
  // "level data OK (2 warnings)".
  const std::size_t warnings = problems.size();
  out << "level data OK" << (warnings == 0 ? "" : " (" + std::to_string(warnings) + (warnings == 1 ? " warning)" : " warnings)"))
      << "\n";
  return ExitOk;
}

// Warnings alone still return true, so they are shown without stopping the start. The empty list
// stands where validate() passes the files named on the command line.
bool AppRunner::checkLevelData(const std::string& assets, std::ostream& err, std::shared_ptr<engine::JsonSceneSource>* build) {
  registerTypes();
  return printProblems(LevelValidator::check({}, assets, build), err) == 0;
}

std::string AppRunner::loadLayers(const std::string& assets) { return engine::installProjectLayerSettings(assets); }

// `steps.folder` is called unchecked and must be set; the other two steps are tested first, since
// calling an empty std::function throws. `assets` is filled in before the first check, so it is
// set even when the start fails.
int AppRunner::startRun(const StartSteps& steps, std::string& assets, std::ostream& err,
                        std::shared_ptr<engine::JsonSceneSource>* build) {
  const auto fail = [&err](const std::string& message) {
    err << AppVersion::name() << ": " << message << "\n";
    return ExitRuntimeError;
  };
  assets = engine::assetRoot();
  // Returns without fail(), because the check has already printed its reasons.
  if (!checkLevelData(assets, err, build)) return ExitRuntimeError;
  std::string error;
  const std::optional<std::filesystem::path> folder = steps.folder(error);
  if (!folder) return fail(error);
  if (!engine::startFresh(gameFreshStart(*folder))) {
    // Composed once, so the player and `err` get the same reason.
    const std::string why = "cannot use the data folder \"" + folder->string() + "\": " + engine::DataFolder::problem();
    if (steps.folderRefused) steps.folderRefused(why);
    return fail(why);
  }
  // Runs after the fresh start, so that what the step writes to the folder comes on top of it. A
  // non-empty text is a failure, and the layer table is then not loaded.
  if (steps.afterFresh)
    if (std::string problem = steps.afterFresh(*folder); !problem.empty()) return fail(problem);
  if (std::string problem = loadLayers(assets); !problem.empty()) return fail(problem);
  return ExitOk;
}

// Every type a level file may name: the engine's and the game's. Safe to repeat.
void AppRunner::registerTypes() {
  engine::TypeRegistry& registry = engine::TypeRegistry::global();
  engine::registerEngineTypes(registry);
  registerGameTypes(registry);
}

}  // namespace app
