#pragma once
// A fresh asset folder for one loader test, under the system's temporary folder, removed with
// everything in it when the object goes. Can start as a copy of a fixture folder.
#include <filesystem>
#include <string>
#include <string_view>

namespace sd_test {

class TempAssetFolder {
 public:
  TempAssetFolder();
  ~TempAssetFolder();
  TempAssetFolder(const TempAssetFolder&) = delete;
  TempAssetFolder& operator=(const TempAssetFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::string root() const { return path_.string(); }
  // Writes a file at `relative` (folders made as needed), replacing what was there.
  void write(std::string_view relative, std::string_view bytes) const;
  void remove(std::string_view relative) const;
  // Copies the contents of a fixture folder (tests/platform/data/fixtures/<name>) in.
  void copyFixture(std::string_view name) const;

  // tests/platform/data/fixtures/<name>
  static std::filesystem::path fixture(std::string_view name);

 private:
  std::filesystem::path path_;
};

}  // namespace sd_test
