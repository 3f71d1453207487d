#pragma once
// The command line of swatch-dash (the contract that scripts and tests use):
//   swatch-dash                          play in a window (headless without a window backend)
//   swatch-dash --headless --frames N    run N frames with no input, then quit as a player would
//   swatch-dash --headless --autoplay --levels N [--report FILE]   a bot plays N levels
//   swatch-dash --headless --replay FILE [--report FILE]           plays a recorded input trace back
//     common: --data-dir DIR  --seed S  --record FILE  --replay FILE  --screenshot FILE  --canvas-dir DIR
//     headless without --data-dir: a fresh temporary data folder, removed at the end (--keep-data-dir)
//     window: --state-file FILE  --shots DIR  --autoplay [--levels N]
//     level design: --level N (start at level N)  --bot-skill expert|average|novice (with --autoplay)
//     events: --analytics-url URL (send them there for this run, consent implied)
//   swatch-dash --validate [FILE...]     check level data
// Values follow their flag as the next argument or after '=' ("--frames=30").
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace app {

struct CommandLineOptions {
  static constexpr std::uint64_t DefaultSeed = 1;  // every run without --seed repeats exactly

  bool help = false;
  bool headless = false;
  std::optional<std::uint64_t> frames;
  bool autoplay = false;
  std::optional<int> levels;
  std::optional<std::string> report;
  std::optional<std::string> dataDir;
  bool keepDataDir = false;  // headless without --data-dir: keep the temporary data folder
  std::uint64_t seed = DefaultSeed;
  bool seedGiven = false;  // --seed was on the command line (a replay otherwise takes the trace's)
  std::optional<std::string> record;
  std::optional<std::string> replay;
  std::optional<std::string> screenshot;
  std::optional<std::string> canvasDir;
  std::optional<std::string> stateFile;  // window runs: keep a JSON snapshot of the game there
  std::optional<std::string> shotsDir;   // window runs: pictures of each level's moments there
  std::optional<int> level;     // start at this level number (a fresh save unless --data-dir)
  std::string botSkill = "expert";
  std::optional<std::string> analyticsUrl;  // the events endpoint for this run (consent implied)
  bool validate = false;
  std::vector<std::string> validateFiles;
};

class CommandLine {
 public:
  struct Result {
    bool ok = false;
    CommandLineOptions options;
    std::string error;  // one line naming the argument at fault
  };

  // `args` without the program name.
  static Result parse(const std::vector<std::string>& args);

  // The usage line printed with a usage error, and the whole help text of --help.
  static std::string usageLine();
  static std::string helpText();
};

}  // namespace app
