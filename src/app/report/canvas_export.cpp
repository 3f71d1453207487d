/*
 * Saves the painted canvases of a world as PNG files. writeLevel makes the folder, passes over
 * canvases that are destroyed or still in their base colour, and names the rest by level, object
 * and a running number.
 */
#include "app/report/canvas_export.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/fx/paint_canvas.h"

namespace app {
namespace {

// Clamps, then rounds: 0.5 gives 128. isPainted needs this to match the canvas's own rounding, or
// a blank canvas would count as painted.
std::uint8_t toByte(float f) {
  const float c = f < 0 ? 0 : (f > 1 ? 1 : f);
  return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}

std::string safeName(const std::string& name) {
  std::string out = name.empty() ? std::string("Canvas") : name;
  for (char& c : out) {
    const bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_';
    if (!keep) c = '_';
  }
  return out;
}

}  // namespace

// Level 3, object "Wall A" and k 1 give "level03_Wall_A_1.png".
std::string CanvasExport::fileName(int levelOrdinal, const std::string& objectName, int k) {
  char level[16];
  std::snprintf(level, sizeof level, "%02d", levelOrdinal);
  return "level" + std::string(level) + "_" + safeName(objectName) + "_" + std::to_string(k) + ".png";
}

bool CanvasExport::isPainted(const engine::PaintCanvas& canvas) {
  const engine::Color base = canvas.baseColor();
  const std::uint8_t blank[4] = {toByte(base.r), toByte(base.g), toByte(base.b), toByte(base.a)};
  const std::vector<std::uint8_t>& pixels = canvas.pixels();
  // Four bytes per pixel; one differing byte is enough.
  for (std::size_t i = 0; i + 3 < pixels.size(); i += 4)
    if (pixels[i] != blank[0] || pixels[i + 1] != blank[1] || pixels[i + 2] != blank[2] || pixels[i + 3] != blank[3])
      return true;
  return false;
}

std::vector<std::filesystem::path> CanvasExport::writeLevel(engine::World& world, const std::filesystem::path& folder,
                                                            int levelOrdinal, std::string& error) {
  std::vector<std::filesystem::path> written;
  std::error_code ec;
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    error = folder.string() + ": cannot make the canvas folder: " + ec.message();
    return written;
  }
  std::map<std::string, int> seen;
  for (const engine::PaintCanvas* canvas : world.findAll<engine::PaintCanvas>(true)) {
    if (canvas->gameObject().isDestroyed() || !isPainted(*canvas)) continue;
    const std::string& name = canvas->gameObject().name();
    // Counts by the cleaned name, since "A b" and "A_b" both become "A_b" and would otherwise
    // overwrite each other.
    const std::filesystem::path file = folder / fileName(levelOrdinal, name, ++seen[safeName(name)]);
    // The first failed save ends the export; the files already written are still returned.
    if (!canvas->savePng(file.string(), &error)) return written;
    written.push_back(file);
  }
  return written;
}

}  // namespace app
