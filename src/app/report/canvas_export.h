#pragma once
// Saves the painted walls of a level as PNG pictures (--canvas-dir): every paint canvas of the
// loaded scenes that holds any paint, as "level<NN>_<object>_<k>.png", NN the level's place in the
// run (01, 02, ...), <object> the canvas object's name with anything but letters, digits, '-' and
// '_' turned into '_', and k counting canvases of that name in the level from 1.
#include <filesystem>
#include <string>
#include <vector>

namespace engine {
class PaintCanvas;
class World;
}  // namespace engine

namespace app {

class CanvasExport {
 public:
  // The files written (full paths); on a failure, stops with a message naming the file in `error`.
  static std::vector<std::filesystem::path> writeLevel(engine::World& world, const std::filesystem::path& folder,
                                                       int levelOrdinal, std::string& error);
  static std::string fileName(int levelOrdinal, const std::string& objectName, int k);
  // Whether any texel differs from the unpainted colour.
  static bool isPainted(const engine::PaintCanvas& canvas);
};

}  // namespace app
