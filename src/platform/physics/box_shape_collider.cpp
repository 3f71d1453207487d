/*
 * Turns a local box into the axis-aligned world box used as its trigger shape, and reports each
 * edit through the inherited shapeChanged().
 */
#include "platform/physics/box_shape_collider.h"

#include <cmath>

#include "platform/core/transform.h"

namespace engine {

void BoxShapeCollider::setCenter(Vec3 c) {
  center_ = c;
  shapeChanged();
}

void BoxShapeCollider::setSize(Vec3 s) {
  size_ = s;
  shapeChanged();
}

WorldShape BoxShapeCollider::worldShape() const {
  Bounds b = worldBoxBounds(transform(), center_, size_);
  // Infinite or NaN bounds become no shape, since comparing against them would give meaningless
  // overlaps.
  return b.isFinite() ? WorldShape::box(b) : WorldShape::none();
}

Bounds worldBoxBounds(const Transform& t, Vec3 center, Vec3 size) {
  Vec3 worldCenter = t.transformPoint(center);
  Vec3 scale = t.lossyScale();
  // Without fabs a negative scale or size could put min above max, which counts as empty.
  Vec3 half{std::fabs(size.x * scale.x) * 0.5f, std::fabs(size.y * scale.y) * 0.5f, std::fabs(size.z * scale.z) * 0.5f};
  Quat r = t.rotation();
  // Half extent of the rotated box on each world axis: the absolute rotation matrix times `half`.
  Vec3 ax = r * Vec3{1, 0, 0};
  Vec3 ay = r * Vec3{0, 1, 0};
  Vec3 az = r * Vec3{0, 0, 1};
  // A 2 x 2 x 2 box turned 45 degrees about y gets half extents of about 1.41, 1 and 1.41.
  Vec3 e{std::fabs(ax.x) * half.x + std::fabs(ay.x) * half.y + std::fabs(az.x) * half.z,
         std::fabs(ax.y) * half.x + std::fabs(ay.y) * half.y + std::fabs(az.y) * half.z,
         std::fabs(ax.z) * half.x + std::fabs(ay.z) * half.y + std::fabs(az.z) * half.z};
  return Bounds::fromCenterHalfSize(worldCenter, e);
}

}  // namespace engine
