#pragma once
// Unit quaternion rotations. Euler angles are degrees, applied z first, then x, then y
// (the convention level designers know from the common editors).
#include "platform/math/vec3.h"

namespace engine {

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  static constexpr Quat identity() { return {0, 0, 0, 1}; }
  static Quat fromEuler(Vec3 degrees);
  static Quat fromEuler(float x, float y, float z) { return fromEuler(Vec3{x, y, z}); }
  static Quat angleAxis(float degrees, Vec3 axis);
  // A turn about the vertical axis: bit for bit fromEuler({0, degrees, 0}), for one sine and one
  // cosine instead of three of each and two products (spinning decorations call it every frame).
  static Quat aboutY(float degrees);
  // Rotation that looks along `forward` with `up` as the up direction.
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
  // Turns `from` toward `to` by at most `maxDegrees`.
  static Quat rotateTowards(Quat from, Quat to, float maxDegrees);
  static float angle(Quat a, Quat b);

  Vec3 toEuler() const;
  Quat inverse() const { return {-x, -y, -z, w}; }
  Quat normalized() const;

  Quat operator*(Quat o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w,
            w * o.w - x * o.x - y * o.y - z * o.z};
  }
  Vec3 operator*(Vec3 v) const {
    Vec3 q{x, y, z};
    Vec3 t = cross(q, v) * 2.0f;
    return v + t * w + cross(q, t);
  }
  bool operator==(const Quat&) const = default;
};

float dot(Quat a, Quat b);
Quat slerp(Quat a, Quat b, float t);

}  // namespace engine
