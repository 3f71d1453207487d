#pragma once
// A fresh, empty data folder for one test: made under the system's temporary folder and started as
// the game starts a run (engine::startFresh(gameFreshStart(folder)): fresh services, no progress
// record, the play state Idle, empty channels, every type registered) with real file calls; when
// the object goes the same fresh start runs again and the folder is removed with everything in
// it. Log lines are captured meanwhile.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/services/log_capture.h"

namespace sd_test {

class TempDataFolder {
 public:
  TempDataFolder();
  ~TempDataFolder();
  TempDataFolder(const TempDataFolder&) = delete;
  TempDataFolder& operator=(const TempDataFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path file(std::string_view name) const { return path_ / name; }

  bool exists(std::string_view name) const;
  // The whole file as bytes; empty when it cannot be read.
  std::string read(std::string_view name) const;
  void write(std::string_view name, std::string_view bytes) const;
  // The names of the entries in the folder, sorted, but for the folder's lock file.
  std::vector<std::string> entries() const;

  const engine::LogCapture& log() const { return log_; }
  std::vector<std::string> warnings() const;
  std::vector<std::string> errors() const;

 private:
  std::filesystem::path path_;
  engine::LogCapture log_;
};

}  // namespace sd_test
