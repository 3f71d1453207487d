#pragma once
// The whole life of one swatch-dash process: reads the command line, sets the data folder and
// the seed, boots the build and runs it. run() may be called more than once in one process (the
// tests do): each call starts with no progress record and fresh services.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/runners/command_line.h"

namespace engine {
class JsonSceneSource;
}

namespace app {

class AppRunner {
 public:
  static constexpr int ExitOk = 0;
  static constexpr int ExitRuntimeError = 1;
  static constexpr int ExitUsage = 2;
  // Frames a window-less fallback runs when no --frames was given (10 s of game time).
  static constexpr std::uint64_t FallbackFrames = 600;

  // `args` without the program name. Output goes to `out`, messages and errors to `err`.
  static int run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

  // Registers every component and asset type of the engine and the game (safe to repeat).
  static void registerTypes();
  // The project's layer names and which layers touch; "" or the fault.
  static std::string loadLayers(const std::string& assets);
  // The start's check of the level data, the same as --validate's: every problem goes to `err`
  // (one line each, then a count); false when there was any, and the game must not start.
  // `build` (when given) receives the build list the check opened, for the run.
  static bool checkLevelData(const std::string& assets, std::ostream& err,
                             std::shared_ptr<engine::JsonSceneSource>* build = nullptr);

  // What a run's start asks of its mode (the window or a headless run).
  struct StartSteps {
    // The data folder, chosen (and made, for a fresh one) once the level data passed its check;
    // none, with `error` set, stops the start.
    std::function<std::optional<std::filesystem::path>(std::string& error)> folder;
    // Runs over the freshly started folder before the layer table is read (a replay writes its
    // recorded start there); a non-empty answer stops the start. May be empty.
    std::function<std::string(const std::filesystem::path& folder)> afterFresh;
    // Told why the data folder cannot be used (another game holds it, a link in place of it, ...)
    // before the start stops; the window shows it, for a player who sees no terminal. May be empty.
    std::function<void(const std::string& why)> folderRefused;
  };
  // The start of every run, in this order: the level data's check (the --validate judge: data it
  // refuses stops the start before anything is touched), the folder, the fresh start over it
  // (engine::startFresh with gameFreshStart), `afterFresh`, the layer table. ExitOk with `assets`
  // set to the asset folder in use (and `build`, when given, to its build list as the check opened
  // it), or the exit code after the reason went to `err`.
  static int startRun(const StartSteps& steps, std::string& assets, std::ostream& err,
                      std::shared_ptr<engine::JsonSceneSource>* build = nullptr);

 private:
  static int validate(const CommandLineOptions& options, std::ostream& out, std::ostream& err);
};

}  // namespace app
