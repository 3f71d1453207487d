#pragma once
// The data folder of a headless run that was given no --data-dir: a fresh temporary folder, so a
// test or batch run never reads or writes the player's own save. Made on construction (its place
// is told on stderr), removed with everything in it on destruction unless asked to keep it.
#include <filesystem>
#include <ostream>
#include <string>

namespace app {

class ScratchDataFolder {
 public:
  // Makes "<temporary folder>/swatch-dash-run-XXXXXX"; ok() is false (and error() says why) when
  // it cannot.
  ScratchDataFolder(bool keep, std::ostream& err);
  ~ScratchDataFolder();
  ScratchDataFolder(const ScratchDataFolder&) = delete;
  ScratchDataFolder& operator=(const ScratchDataFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }
  const std::string& error() const { return error_; }

 private:
  std::filesystem::path path_;
  std::string error_;
  bool keep_;
  std::ostream& err_;
};

}  // namespace app
