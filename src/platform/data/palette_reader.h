#pragma once
// Reads the palette of level themes (assets/project/palette.json):
//   {
//     "surfaces": {"track": ["materials/level/ground.json"], ...},   surface name -> the materials it paints
//     "default": "day",                                              the theme of a scene that names none
//     "themes": {
//       "day": {"zenith": "#5494E5", "horizon": "#C7DEF5", "ambient": "#737380", "fog": [45, 140],
//               "track": "#8F9EB3", ...}                             one colour for every surface
//     }
//   }
// Colours are "#RRGGBB". Every theme gives every key, so a theme never half inherits another.
// Faults name the file and the place, as every level-data fault does:
// "file:line:column: at /json/path: message"; the first one stops the read.
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fx/palette.h"

namespace engine {

struct PaletteLoad {
  std::optional<Palette> palette;
  std::string error;  // empty on success
};

constexpr const char* kPaletteFile = "project/palette.json";  // in the asset folder
constexpr std::size_t kPaletteLimit = 1u << 20;              // the largest palette file read

// `name` is the file as messages name it (its path in the asset folder).
PaletteLoad loadPalette(const std::filesystem::path& path, const std::string& name);
// The same from text already read; `file` is the name used in messages.
PaletteLoad parsePalette(std::string_view text, const std::string& file);
// <assets>/project/palette.json.
PaletteLoad loadProjectPalette(const std::filesystem::path& assets);

class JsonSceneSource;
// One line for each scene of the build that names a theme the palette lacks, at the scene's "theme".
std::vector<std::string> unknownSceneThemes(const JsonSceneSource& build, const Palette& palette);

}  // namespace engine
