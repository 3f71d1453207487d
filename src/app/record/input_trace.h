#pragma once
// The input trace of a headless run: the seed, the command that made it, the state it started
// from and the pointer state of every frame, in the text format of docs/REPLAY_FORMAT.md (a
// header line, "start" lines, run-length encoded frame lines, an "end" line with the frame
// count). Saved atomically; a file that cannot be read is refused whole, with the file and line
// of the first fault. Version 1 files (no start lines) are still read.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "app/frame_runs.h"
#include "platform/core/input.h"
#include "platform/services/file_result.h"

namespace app {

// Where a run started: the whole progress record, the whole settings store and every remote
// value as the game had them before its first frame (each one compact JSON object, floats in
// their shortest round-trip digits), and the digest of the level data (level_data_digest.h).
struct TraceStart {
  std::string progress;
  std::string settings;
  std::string remote;
  std::string levelData;
  bool operator==(const TraceStart&) const = default;
};

class InputTrace {
 public:
  static constexpr int kVersion = 2;         // the version written
  static constexpr int kOldestVersion = 1;   // version 1: no start record
  static constexpr std::string_view kMagic = "swatch-dash-trace";

  std::uint64_t seed = 1;
  // The flags that chose what was run, e.g. "--headless --autoplay --levels 10" (no paths).
  std::string command;
  FrameRuns frames;                          // the pointer state of frames 1, 2, ... of the run
  int version = kVersion;                    // as read; format() writes kVersion
  std::optional<TraceStart> start;           // always in version 2
  std::size_t startLine = 0;                 // the line of "start level-data", as read (for messages)

  std::string format() const;
  engine::FileResult save(const std::filesystem::path& path) const;

  // `name` is the file as messages name it. Nothing with `error` ("name:line: what is wrong").
  static std::optional<InputTrace> parse(std::string_view text, const std::string& name, std::string& error);
  static std::optional<InputTrace> load(const std::filesystem::path& path, std::string& error);

  static constexpr std::size_t kFileLimit = 256u << 20;  // bytes; a larger file is refused
};

}  // namespace app
