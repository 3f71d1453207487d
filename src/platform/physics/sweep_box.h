#pragma once
// The broadphase's box: a volume's world bounds (sorted and swept by minZ).
#include "platform/physics/bounds.h"

namespace engine {

struct SweepBox {
  float minX, minY, minZ, maxX, maxY, maxZ;  // as Bounds lays them out: made by a plain copy
  static SweepBox of(const Bounds& b) { return {b.min.x, b.min.y, b.min.z, b.max.x, b.max.y, b.max.z}; }
  // Evaluated without early outs: the answer is rarely yes, and one well-predicted branch on
  // the whole test is much cheaper than four badly predicted ones.
  bool overlapsXY(const SweepBox& o) const {
    return (minX <= o.maxX) & (o.minX <= maxX) & (minY <= o.maxY) & (o.minY <= maxY);
  }
  bool overlaps(const SweepBox& o) const { return (minZ <= o.maxZ) & (o.minZ <= maxZ) & overlapsXY(o); }
};

// A box with its owner's id (-1: gone, its place kept).
struct SweepEntry {
  SweepBox box;
  int id;
};

}  // namespace engine
