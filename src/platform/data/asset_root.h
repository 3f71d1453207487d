#pragma once
// Where the level data lives: $SD_ASSET_DIR when set; else a folder "assets" next to the
// executable, or ../share/swatch-dash/assets from it (an installed game); else the source tree's
// assets/ folder that the build was made from (SD_SOURCE_ASSET_DIR).
#include <string>

namespace engine {

std::string assetRoot();

}  // namespace engine
