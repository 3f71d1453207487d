/*
 * Turns a camera pose and a theme into runs of equally coloured pixel rows, then paints each run
 * as a full-width rectangle. rows() climbs from the bottom of the window: ground while the view
 * ray through a row meets it within the fog's range, then skyAt() for the rows left. The methods
 * share no state; the caller carries the list from rows() to draw().
 */
#include "platform/sdl/backdrop.h"

#include <algorithm>
#include <cmath>

#include "platform/math/mathf.h"
#include "platform/sdl/mat4.h"
#include "platform/sdl/scenery.h"

namespace engine {

Color Backdrop::skyAt(int row, float height, const Theme& theme) {
  // The clamp puts rows outside the window in the first or last band. With height 640, row 100
  // gives 100 * 32 / 640 = band 5, and t is that band's middle, 5.5 / 32 = 0.172.
  const int band = std::clamp(static_cast<int>(static_cast<float>(row) * kSkyBands / std::max(height, 1.0f)), 0, kSkyBands - 1);
  const float t = (static_cast<float>(band) + 0.5f) / kSkyBands;
  const Color h = theme.horizon, z = theme.zenith;
  return {h.r + (z.r - h.r) * t, h.g + (z.g - h.g) * t, h.b + (z.b - h.b) * t, 1};
}

void Backdrop::rows(Vec2 viewport, Vec3 eye, Quat rotation, float fovDegrees, const Theme& theme,
                    const LitMeshPainter::Light& light, std::vector<Rows>& out) {
  out.clear();
  const int height = static_cast<int>(viewport.y);
  const auto add = [&out](int row, Color c) {
    if (!out.empty() && out.back().top == row && out.back().color.r == c.r && out.back().color.g == c.g &&
        out.back().color.b == c.b)
      ++out.back().top;
    else
      out.push_back({row, row + 1, c});
  };
  // The ground, from the bottom row up to the horizon or the fog's end.
  int row = 0;
  if (eye.y > Scenery::kGroundY) {
    const Vec3 up = Vec3::up();
    const float diffuse = std::max(-dot(up, light.direction), 0.0f);
    const Color g = theme.grass;
    const auto shade = [&](float base, float ambient, float fog, float haze) {
      const float lit = base * (ambient + (1 - ambient) * diffuse);
      // Rounding to steps of 1/255 lets rows of nearly the same shade come out exactly equal,
      // which add() needs to merge them.
      return std::round((lit + (haze - lit) * fog) * 255) / 255;
    };
    const float tanHalf = std::tan(fovDegrees * 0.5f * kDegToRad);
    for (; row < height; row += kGroundRows) {
      const float ndc = (static_cast<float>(row) + 0.5f * kGroundRows) / viewport.y * 2 - 1;
      const Vec3 ray = rotation * Vec3{0, ndc * tanHalf, 1};
      if (ray.y >= -1e-5f) break;  // the horizon: sky from here up
      // Both differences are negative here, so the quotient is positive; the ray is not
      // normalised, so its length turns the quotient into a distance.
      const float away = (Scenery::kGroundY - eye.y) / ray.y * ray.length();
      if (away > light.fogEnd) break;  // all haze from here: the sky shows, as past the world's end
      const float t = std::clamp((away - light.fogStart) / (light.fogEnd - light.fogStart), 0.0f, 1.0f);
      const float fog = t * t * (3 - 2 * t);
      const Color c{shade(g.r, light.ambient.r, fog, light.fog.r), shade(g.g, light.ambient.g, fog, light.fog.g),
                    shade(g.b, light.ambient.b, fog, light.fog.b), 1};
      for (int r = row; r < std::min(row + kGroundRows, height); ++r) add(r, c);
    }
  }
  for (; row < height; ++row) add(row, skyAt(row, viewport.y, theme));
}

void Backdrop::draw(QuadPainter& quads, Vec2 viewport, const std::vector<Rows>& runs) {
  // Window pixels, every corner at the far depth: only where the depth is still the clear's.
  Mat4 far = Mat4::ortho(0, viewport.x, 0, viewport.y);
  // Clip-space z no longer depends on the corner: it is the constant 1 set below, the far plane.
  far.at(2, 0) = far.at(2, 1) = far.at(2, 2) = 0;
  far.at(2, 3) = 1;
  quads.begin(far);
  for (const Rows& r : runs)
    quads.drawRect(0, static_cast<float>(r.bottom), viewport.x, static_cast<float>(r.top - r.bottom), r.color);
  quads.end();
}

}  // namespace engine
