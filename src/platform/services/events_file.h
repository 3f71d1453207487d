#pragma once
// "events.jsonl" as the game writes it: one JSON object per line, appended. At the first append
// of a process the file is checked: anything but a regular file is kept aside; NUL runs and torn
// lines a crash left are dropped (one warning says how much) and the whole lines kept. A file
// that would pass kRotateAt moves to the first free "events.jsonl.<N>" whole, so no line is ever
// dropped. Appends are synced at the next save of the progress or the settings.
#include <cstddef>
#include <filesystem>
#include <string_view>

#include "platform/services/file_result.h"

namespace engine {

class EventsFile {
 public:
  static constexpr std::size_t kRotateAt = 8u << 20;  // bytes

  explicit EventsFile(std::filesystem::path path);

  // Appends `line` and a line break.
  FileResult append(std::string_view line);

  const std::filesystem::path& path() const { return path_; }

 private:
  void check();
  void rotate();

  std::filesystem::path path_;
  bool checked_ = false;
  std::size_t size_ = 0;  // bytes in the file, as far as this process knows
};

}  // namespace engine
