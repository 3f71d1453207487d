#pragma once
// The world-space volume of a collider, as the contact pass and ray casts test it: a box is its
// axis-aligned world box, a sphere its world centre and radius (with its box as bounds).
#include <optional>

#include "platform/physics/bounds.h"

namespace engine {

enum class ShapeKind : unsigned char { Box, Sphere };

struct WorldShape {
  ShapeKind kind = ShapeKind::Box;
  Bounds bounds = Bounds::empty();
  Vec3 center{};      // spheres: world centre
  float radius = 0;   // spheres: world radius

  static WorldShape box(const Bounds& b) { return {ShapeKind::Box, b, b.center(), 0}; }
  static WorldShape sphere(Vec3 center, float radius) {
    float r = radius < 0 ? -radius : radius;
    return {ShapeKind::Sphere, Bounds::fromCenterHalfSize(center, {r, r, r}), center, r};
  }
  // A shape that nothing touches or hits (used for non-finite placements).
  static WorldShape none() { return {}; }
  bool isNone() const { return bounds.isEmpty(); }
};

// Exact overlap of two volumes (touching counts).
bool shapesOverlap(const WorldShape& a, const WorldShape& b);

// Distance along a unit `direction` from `origin` to where the ray enters the volume, when that is
// within [0, maxDistance]. A ray that starts inside a volume does not hit it.
std::optional<float> raycastShape(const WorldShape& s, Vec3 origin, Vec3 direction, float maxDistance);

}  // namespace engine
