/*
 * Tests world volumes against each other and against rays. shapesOverlap() rejects on the bounds
 * first and then picks a test by the pair of kinds, while raycastShape() drops empty shapes and
 * sends the rest to the sphere or box routine. Ray directions must be unit length, since the ray
 * parameter is returned as a distance.
 */
#include "platform/physics/world_shape.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace engine {

namespace {

bool sphereTouchesBox(const WorldShape& sphere, const Bounds& box) {
  Vec3 d = sphere.center - box.closestPoint(sphere.center);
  return d.lengthSquared() <= sphere.radius * sphere.radius;
}

// Entry distance of the ray into the box by the slab method; nullopt when it misses or starts inside.
std::optional<float> rayBox(const Bounds& b, Vec3 o, Vec3 d, float maxDistance) {
  if (b.contains(o)) return std::nullopt;
  float tNear = 0;
  float tFar = maxDistance;
  const float origin[3] = {o.x, o.y, o.z};
  const float dir[3] = {d.x, d.y, d.z};
  const float lo[3] = {b.min.x, b.min.y, b.min.z};
  const float hi[3] = {b.max.x, b.max.y, b.max.z};
  for (int axis = 0; axis < 3; ++axis) {
    // Dividing by a zero component could give NaN for an origin on a slab face, so a parallel ray
    // only has to lie between the faces.
    if (dir[axis] == 0.0f) {
      if (origin[axis] < lo[axis] || origin[axis] > hi[axis]) return std::nullopt;
      continue;
    }
    float inv = 1.0f / dir[axis];
    float t0 = (lo[axis] - origin[axis]) * inv;
    float t1 = (hi[axis] - origin[axis]) * inv;
    // A negative direction meets the high face first: from 6 heading -1 with faces 2 and 4, t0 is
    // 4 and t1 is 2, so they swap.
    if (t0 > t1) std::swap(t0, t1);
    tNear = std::max(tNear, t0);
    tFar = std::min(tFar, t1);
    if (tNear > tFar) return std::nullopt;
  }
  return tNear;
}

std::optional<float> raySphere(Vec3 c, float r, Vec3 o, Vec3 d, float maxDistance) {
  Vec3 m = o - c;
  float cTerm = m.lengthSquared() - r * r;
  if (cTerm <= 0) return std::nullopt;  // starts inside (or on) the sphere
  float b = dot(m, d);
  if (b > 0) return std::nullopt;       // outside and pointing away
  // A unit d makes the quadratic's leading term 1. Centre 5 ahead with radius 1: cTerm 24, b -5,
  // disc 1, so t is 4.
  float disc = b * b - cTerm;
  if (disc < 0) return std::nullopt;
  float t = -b - std::sqrt(disc);
  if (t < 0) t = 0;
  if (t > maxDistance) return std::nullopt;
  return t;
}

}  // namespace

bool shapesOverlap(const WorldShape& a, const WorldShape& b) {
  if (!a.bounds.overlaps(b.bounds)) return false;
  if (a.kind == ShapeKind::Box && b.kind == ShapeKind::Box) return true;
  if (a.kind == ShapeKind::Sphere && b.kind == ShapeKind::Sphere) {
    float r = a.radius + b.radius;
    return (a.center - b.center).lengthSquared() <= r * r;
  }
  return a.kind == ShapeKind::Sphere ? sphereTouchesBox(a, b.bounds) : sphereTouchesBox(b, a.bounds);
}

std::optional<float> raycastShape(const WorldShape& s, Vec3 origin, Vec3 direction, float maxDistance) {
  if (s.isNone()) return std::nullopt;
  if (s.kind == ShapeKind::Sphere) return raySphere(s.center, s.radius, origin, direction, maxDistance);
  return rayBox(s.bounds, origin, direction, maxDistance);
}

}  // namespace engine
