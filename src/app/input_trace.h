#pragma once
// The input trace of a headless run: the seed, the command that made it and the pointer state of
// every frame, in the text format of docs/REPLAY_FORMAT.md (a header line, run-length encoded
// frame lines, an "end" line with the frame count). Saved atomically; a file that cannot be read
// is refused whole, with the file and line of the first fault.
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/input.h"
#include "platform/services/file_result.h"

namespace app {

class InputTrace {
 public:
  static constexpr int kVersion = 1;
  static constexpr std::string_view kMagic = "swatch-dash-trace";

  std::uint64_t seed = 1;
  // The flags that chose what was run, e.g. "--headless --autoplay --levels 10" (no paths).
  std::string command;
  std::vector<engine::PointerFrame> frames;  // frames[n - 1] is frame n of the run

  std::string format() const;
  engine::FileResult save(const std::filesystem::path& path) const;

  // `name` is the file as messages name it. Nothing with `error` ("name:line: what is wrong").
  static std::optional<InputTrace> parse(std::string_view text, const std::string& name, std::string& error);
  static std::optional<InputTrace> load(const std::filesystem::path& path, std::string& error);
};

}  // namespace app
