#pragma once
// Helpers of the application tests: the program's run function with its output caught, and a
// copy of the project's assets with a fixture's files laid over it (or changed by a function),
// used through SD_ASSET_DIR while the object lives.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace sd_test {

struct AppOutcome {
  int code = -1;
  std::string out;
  std::string err;
};

AppOutcome runApp(const std::vector<std::string>& args);

class AssetCopy {
 public:
  // `fixture`: a folder under tests/app/fixtures whose files replace or join the project's ("" for none).
  explicit AssetCopy(const std::string& fixture = "");
  ~AssetCopy();
  AssetCopy(const AssetCopy&) = delete;
  AssetCopy& operator=(const AssetCopy&) = delete;

  const std::filesystem::path& root() const { return root_; }
  nlohmann::ordered_json read(const std::string& file) const;
  void write(const std::string& file, const nlohmann::ordered_json& contents) const;
  void writeText(const std::string& file, const std::string& text) const;
  // Reads a JSON file, lets `change` edit it, writes it back.
  void edit(const std::string& file, const std::function<void(nlohmann::ordered_json&)>& change) const;
  void remove(const std::string& file) const;

 private:
  std::filesystem::path root_;
  std::string previous_;
  bool hadPrevious_ = false;
};

}  // namespace sd_test
