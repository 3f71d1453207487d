#pragma once
// One headless run of the game: --frames N with an idle pointer, --autoplay --levels N with the
// bot, or --replay FILE with the frames of an input trace (the trace's own command says how long
// to run unless the command line says it), optionally recording the input (--record FILE), writing
// the run report (--report FILE) and the painted walls (--canvas-dir DIR). A level run ends when
// its result is on screen and its end-screen button has been pressed; one that is still going
// after kLevelFrameBound frames is reported as "timeout" and the run fails.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>

#include "app/runners/command_line.h"
#include "app/record/input_trace.h"
#include "app/report/run_report.h"

namespace app {

class HeadlessSession {
 public:
  static constexpr std::uint64_t kLevelFrameBound = 7200;  // 120 s of game time per level

  explicit HeadlessSession(CommandLineOptions options) : options_(std::move(options)) {}
  HeadlessSession(const HeadlessSession&) = delete;
  HeadlessSession& operator=(const HeadlessSession&) = delete;

  // Runs it; returns the exit status (0, or 1 after a message on `err`).
  int run(std::ostream& err);

  // After each level's entry is complete (benchmarks read memory use here).
  std::function<void(const LevelRecord&)> onLevel;

  const RunReport& report() const { return report_; }
  std::uint64_t framesRun() const { return framesRun_; }

 private:
  // Fills in the mode and seed from a trace to replay; "" or what is wrong.
  std::string takeReplay(std::ostream& err);

  // The jobs of run(), in order; a string result is "" or why the run stops.
  struct Run;
  int start(Run& r, std::ostream& err);  // the trace, the level data's check, the fresh start, the layers
  std::string buildWorld(Run& r);         // the build list, the start level, the runner, the resources
  void connectInput(Run& r);
  void watchLevels(Run& r, std::ostream& err);
  std::string prepareOutputs(Run& r);
  std::string runFrames(Run& r);
  int finish(Run& r, std::ostream& err);  // the last walls, the screenshot, the hash, the files
  void exportWalls(Run& r, int ordinal);

  CommandLineOptions options_;
  std::optional<InputTrace> replay_;
  RunReport report_;
  std::uint64_t framesRun_ = 0;
};

}  // namespace app
