/*
 * Tries the places for the asset folder in order and returns the first that fits; a filesystem
 * error moves on to the next.
 */
#include "platform/data/asset_root.h"
#include "source_tree.h"

#include <cstdlib>
#include <filesystem>

namespace fs = std::filesystem;

namespace engine {

std::string assetRoot() {
  // A set variable is returned unchecked; an empty one counts as unset.
  if (const char* env = std::getenv("SD_ASSET_DIR"); env && *env) return env;
  std::error_code ec;
  fs::path exe = fs::read_symlink("/proc/self/exe", ec);
  if (!ec) {
    const fs::path dir = exe.parent_path();
    for (const fs::path& candidate : {dir / "assets", dir / ".." / "share" / "swatch-dash" / "assets"})
      if (fs::is_directory(candidate, ec)) return candidate.lexically_normal().string();
  }
#ifdef SD_SOURCE_ASSET_DIR
  return SD_SOURCE_ASSET_DIR;
#else
  return "assets";
#endif
}

}  // namespace engine
