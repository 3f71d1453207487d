#pragma once
// The project's assets with a fixture's build list and scenes laid over them, in a temporary
// folder removed afterwards: how a scenario test plays its own small level with the real prefabs.
#include <filesystem>
#include <random>
#include <string>
#include <system_error>

#include "support/player_rig.h"

namespace sd_test {

class OverlaidAssets {
 public:
  // `fixture` is a folder laid over a copy of assets/; `tag` names the temporary folder.
  OverlaidAssets(const std::filesystem::path& fixture, const std::string& tag) {
    namespace fs = std::filesystem;
    std::random_device seed;
    root_ = fs::temp_directory_path() / ("sd-" + tag + "-" + std::to_string(seed()));
    fs::create_directories(root_);
    fs::copy(sd_test::assetRoot(), root_, fs::copy_options::recursive);
    fs::copy(fixture, root_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  }
  ~OverlaidAssets() {
    std::error_code ec;
    std::filesystem::remove_all(root_, ec);
  }
  OverlaidAssets(const OverlaidAssets&) = delete;
  OverlaidAssets& operator=(const OverlaidAssets&) = delete;
  std::string root() const { return root_.string(); }

 private:
  std::filesystem::path root_;
};

}  // namespace sd_test
