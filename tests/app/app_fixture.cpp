/*
 * Runs the application inside the test process and gives a test an asset tree of its own to
 * change. AssetCopy copies the current assets, lays the fixture over them and points SD_ASSET_DIR
 * at the result; its destructor puts the variable back and deletes the copy. The variable belongs
 * to the whole process, so the object has to outlive each runApp call meant to use it, and nested
 * copies must end in reverse order.
 */
#include "app_fixture.h"

#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "app/runners/app_runner.h"
#include "source_tree.h"

namespace fs = std::filesystem;

namespace sd_test {

AppOutcome runApp(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  AppOutcome o;
  o.code = app::AppRunner::run(args, out, err);
  o.out = out.str();
  o.err = err.str();
  return o;
}

AssetCopy::AssetCopy(const std::string& fixture) {
  std::string pattern = (fs::temp_directory_path() / "swatch-dash-assets-XXXXXX").string();
  // mkdtemp replaces the X's in place, so `pattern` holds the real folder name afterwards.
  if (::mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed for " + pattern);
  root_ = fs::path(pattern) / "assets";
  const char* real = std::getenv("SD_ASSET_DIR");
  fs::copy(real ? fs::path(real) : fs::path(SD_SOURCE_ASSET_DIR), root_, fs::copy_options::recursive);
  if (!fixture.empty())
    fs::copy(fs::path(SD_SOURCE_DIR) / "tests" / "app" / "fixtures" / fixture, root_,
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
  // Kept as a string before setenv below, which may invalidate the pointer from getenv.
  if (real) {
    previous_ = real;
    hadPrevious_ = true;
  }
  ::setenv("SD_ASSET_DIR", root_.c_str(), 1);
}

AssetCopy::~AssetCopy() {
  if (hadPrevious_)
    ::setenv("SD_ASSET_DIR", previous_.c_str(), 1);
  else
    ::unsetenv("SD_ASSET_DIR");
  // With an error_code a failed removal cannot throw out of the destructor. The parent goes too,
  // since mkdtemp made that folder and `assets` lies inside it.
  std::error_code ec;
  fs::remove_all(root_.parent_path(), ec);
}

nlohmann::ordered_json AssetCopy::read(const std::string& file) const {
  std::ifstream in(root_ / file);
  return nlohmann::ordered_json::parse(in);
}

void AssetCopy::write(const std::string& file, const nlohmann::ordered_json& contents) const {
  writeText(file, contents.dump(1));
}

void AssetCopy::writeText(const std::string& file, const std::string& text) const {
  fs::create_directories((root_ / file).parent_path());
  std::ofstream(root_ / file, std::ios::trunc) << text;
}

void AssetCopy::edit(const std::string& file, const std::function<void(nlohmann::ordered_json&)>& change) const {
  nlohmann::ordered_json contents = read(file);
  change(contents);
  write(file, contents);
}

void AssetCopy::remove(const std::string& file) const { fs::remove(root_ / file); }

}  // namespace sd_test
