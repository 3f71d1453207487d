#pragma once
// A 4 x 4 float matrix in GL's column-major layout, for the window's draw transforms. The world is
// left-handed (x right, y up, z forward); the view matrix turns it into GL's right-handed eye space
// (looking down -z), so a point lands on the screen exactly where Camera::worldToScreenPoint says.
#include <array>

#include "platform/math/quat.h"
#include "platform/math/vec3.h"

namespace engine {

struct Mat4 {
  std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};  // identity

  static Mat4 identity() { return {}; }
  // Translation * rotation * scale: the placement of an object (or a unit mesh on it).
  static Mat4 trs(Vec3 position, Quat rotation, Vec3 scale);
  // World to eye space for a camera at `position` with `rotation` (looking along its +z).
  static Mat4 view(Vec3 position, Quat rotation);
  // GL perspective: vertical field of view in degrees, width / height, clip distances in world units.
  static Mat4 perspective(float fovDegrees, float aspect, float nearPlane, float farPlane);
  // GL orthographic projection of the rectangle left..right x bottom..top (depth -1..1).
  static Mat4 ortho(float left, float right, float bottom, float top);

  float& at(int row, int col) { return m[static_cast<std::size_t>(col * 4 + row)]; }
  float at(int row, int col) const { return m[static_cast<std::size_t>(col * 4 + row)]; }
  const float* data() const { return m.data(); }

  Mat4 operator*(const Mat4& o) const;
  // The point transformed, before the divide by w (w comes back in the fourth value).
  std::array<float, 4> transform(Vec3 p, float w = 1) const;
};

}  // namespace engine
