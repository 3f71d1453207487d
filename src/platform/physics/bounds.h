#pragma once
// An axis-aligned box in world units. Touching faces count as overlapping, so a zero-size box can
// still be touched. The empty box (min above max) overlaps nothing and contains nothing.
#include <cmath>
#include <limits>

#include "platform/math/vec3.h"

namespace engine {

struct Bounds {
  Vec3 min{};
  Vec3 max{};

  static constexpr Bounds fromCenterHalfSize(Vec3 center, Vec3 half) { return {center - half, center + half}; }
  static constexpr Bounds empty() {
    constexpr float inf = std::numeric_limits<float>::infinity();
    return {{inf, inf, inf}, {-inf, -inf, -inf}};
  }

  constexpr Vec3 center() const { return (min + max) * 0.5f; }
  constexpr Vec3 size() const { return max - min; }
  constexpr bool isEmpty() const { return !(min.x <= max.x && min.y <= max.y && min.z <= max.z); }
  bool isFinite() const {
    return std::isfinite(min.x) && std::isfinite(min.y) && std::isfinite(min.z) && std::isfinite(max.x) &&
           std::isfinite(max.y) && std::isfinite(max.z);
  }
  constexpr bool overlaps(const Bounds& o) const {
    return min.x <= o.max.x && o.min.x <= max.x && min.y <= o.max.y && o.min.y <= max.y && min.z <= o.max.z &&
           o.min.z <= max.z;
  }
  constexpr bool contains(Vec3 p) const {
    return min.x <= p.x && p.x <= max.x && min.y <= p.y && p.y <= max.y && min.z <= p.z && p.z <= max.z;
  }
  // The point of this box nearest to `p` (p itself when inside).
  constexpr Vec3 closestPoint(Vec3 p) const {
    auto c = [](float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); };
    return {c(p.x, min.x, max.x), c(p.y, min.y, max.y), c(p.z, min.z, max.z)};
  }
};

}  // namespace engine
