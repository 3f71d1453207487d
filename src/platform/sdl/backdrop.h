#pragma once
// The sky and the grass beside the track, drawn behind the world: flat rows of colour, every pixel
// once, in one draw (some forty scissored clears, each a quad of its own on a software rasteriser,
// cost several times as much). The sky is bands from the horizon's haze at the bottom of the window
// to the zenith at the top; the ground's rows are its lit colour fogged for the distance at which
// each row sees it, so it fades into the haze and ends at the fog's end, as a mesh would.
#include <vector>

#include "platform/fx/theme.h"
#include "platform/math/color.h"
#include "platform/math/quat.h"
#include "platform/math/vec3.h"
#include "platform/sdl/lit_mesh_painter.h"
#include "platform/sdl/quad_painter.h"

namespace engine {

class Backdrop {
 public:
  static constexpr int kSkyBands = 32;   // the sky gradient, in flat bands
  static constexpr int kGroundRows = 2;  // pixel rows the ground's fog is worked out for at once

  // A run of pixel rows of one colour, from `bottom` (the first row, counted from the window's
  // bottom) to `top` (past the last).
  struct Rows {
    int bottom;
    int top;
    Color color;
  };

  // The sky's colour at pixel row `row` (from the bottom) of a window `height` pixels high.
  static Color skyAt(int row, float height, const Theme& theme = {});
  // The runs of rows from the bottom of the window to its top, seen from `eye` turned by
  // `rotation` with a vertical field of view of `fovDegrees`, the ground lit by `light` (and
  // fogged by it).
  static void rows(Vec2 viewport, Vec3 eye, Quat rotation, float fovDegrees, const Theme& theme,
                   const LitMeshPainter::Light& light, std::vector<Rows>& out);
  // Draws `runs` (at the far depth, should the depth test be on).
  static void draw(QuadPainter& quads, Vec2 viewport, const std::vector<Rows>& runs);
};

}  // namespace engine
