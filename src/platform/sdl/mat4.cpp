/*
 * Builds the placement, camera and projection matrices and multiplies them. Vectors are columns,
 * so in a product the right-hand matrix acts first: projection * view * model takes a mesh point
 * to clip space. Builders start from the identity and overwrite the cells they need.
 */
#include "platform/sdl/mat4.h"

#include <cmath>

#include "platform/math/mathf.h"

namespace engine {

Mat4 Mat4::trs(Vec3 position, Quat rotation, Vec3 scale) {
  Mat4 r;
  const Vec3 axes[3] = {rotation * Vec3::right(), rotation * Vec3::up(), rotation * Vec3::forward()};
  const float s[3] = {scale.x, scale.y, scale.z};
  for (int c = 0; c < 3; ++c) {
    // Column c is where the local axis c ends up, so the scale works along the object's own axes,
    // before the rotation.
    r.at(0, c) = axes[c].x * s[c];
    r.at(1, c) = axes[c].y * s[c];
    r.at(2, c) = axes[c].z * s[c];
  }
  r.at(0, 3) = position.x;
  r.at(1, 3) = position.y;
  r.at(2, 3) = position.z;
  return r;
}

Mat4 Mat4::view(Vec3 position, Quat rotation) {
  // Rows of the inverse rotation are the camera's axes; the forward row is negated so the camera
  // looks down GL's -z.
  const Vec3 right = rotation * Vec3::right();
  const Vec3 up = rotation * Vec3::up();
  const Vec3 back = -(rotation * Vec3::forward());
  const Vec3 rows[3] = {right, up, back};
  Mat4 v;
  for (int r = 0; r < 3; ++r) {
    v.at(r, 0) = rows[r].x;
    v.at(r, 1) = rows[r].y;
    v.at(r, 2) = rows[r].z;
    // Moves the camera to the origin. For an unturned camera at (0, 0, -10) the back row is (0, 0,
    // -1) and this gives -10, so the world origin gets eye z -10: ten units ahead.
    v.at(r, 3) = -dot(rows[r], position);
  }
  return v;
}

Mat4 Mat4::perspective(float fovDegrees, float aspect, float nearPlane, float farPlane) {
  Mat4 p;
  const float f = 1.0f / std::tan(fovDegrees * 0.5f * kDegToRad);
  // Clears the identity's 1 in the last cell, so that w becomes exactly -z, the distance ahead of
  // the camera.
  p.m.fill(0);
  // A zero or negative aspect is treated as square instead of dividing by it.
  p.at(0, 0) = aspect > 0 ? f / aspect : f;
  p.at(1, 1) = f;
  // Together with the next cell this maps near to -1 and far to 1 after the divide. With near 1
  // and far 3 the cells are -2 and -3: z -1 gives -1 / 1, and z -3 gives 3 / 3.
  p.at(2, 2) = (farPlane + nearPlane) / (nearPlane - farPlane);
  p.at(2, 3) = 2 * farPlane * nearPlane / (nearPlane - farPlane);
  p.at(3, 2) = -1;
  return p;
}

// Opposite edges must differ, as their distance is a divisor. For 0..1080 the x scale is 2 / 1080
// and the offset -1, so 0 lands on -1 and 1080 on 1.
Mat4 Mat4::ortho(float left, float right, float bottom, float top) {
  Mat4 o;
  o.at(0, 0) = 2 / (right - left);
  o.at(1, 1) = 2 / (top - bottom);
  o.at(2, 2) = -1;
  o.at(0, 3) = -(right + left) / (right - left);
  o.at(1, 3) = -(top + bottom) / (top - bottom);
  return o;
}

Mat4 Mat4::operator*(const Mat4& o) const {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float sum = 0;
      for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, col);
      r.at(row, col) = sum;
    }
  return r;
}

std::array<float, 4> Mat4::transform(Vec3 p, float w) const {
  std::array<float, 4> out{};
  const float in[4] = {p.x, p.y, p.z, w};
  for (int row = 0; row < 4; ++row) {
    float sum = 0;
    for (int k = 0; k < 4; ++k) sum += at(row, k) * in[k];
    out[static_cast<std::size_t>(row)] = sum;
  }
  return out;
}

}  // namespace engine
