/*
 * Owns one uniquely named directory on disk. The constructor creates it, the other methods join
 * relative names onto its path, and the destructor deletes the whole tree.
 */
#include "platform/data/temp_asset_folder.h"
#include "source_tree.h"

#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace sd_test {

TempAssetFolder::TempAssetFolder() {
  // mkdtemp overwrites the six X's in place, so it needs a writable buffer, which holds the real
  // name only after the call succeeds.
  std::string pattern = (fs::temp_directory_path() / "sd-assets-XXXXXX").string();
  if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary asset folder");
  path_ = pattern;
}

TempAssetFolder::~TempAssetFolder() {
  // With an error_code, a failed removal is dropped rather than thrown from the destructor.
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void TempAssetFolder::write(std::string_view relative, std::string_view bytes) const {
  fs::path file = path_ / relative;
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void TempAssetFolder::remove(std::string_view relative) const { fs::remove(path_ / relative); }

void TempAssetFolder::copyFixture(std::string_view name) const {
  fs::copy(fixture(name), path_, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

fs::path TempAssetFolder::fixture(std::string_view name) {
  return fs::path(SD_SOURCE_DIR) / "tests" / "platform" / "data" / "fixtures" / name;
}

}  // namespace sd_test
