#include "platform/physics/sphere_collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/transform.h"
#include "platform/data/field_codec.h"

namespace engine {

void SphereCollider::reflect(Fields<SphereCollider>& f) {
  f.field("center", &SphereCollider::center_).field("radius", &SphereCollider::radius_);
}

void SphereCollider::setCenter(Vec3 c) {
  center_ = c;
  shapeChanged();
}

void SphereCollider::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}

namespace {

float largestAxis(Vec3 s) { return std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}); }

WorldShape sphereOrNone(Vec3 c, float r) {
  // Finite only if every value times zero is zero (inf and NaN give NaN): one test, not four.
  if (c.x * 0.0f + c.y * 0.0f + c.z * 0.0f + r * 0.0f != 0.0f) return WorldShape::none();
  return WorldShape::sphere(c, r);
}

// A child or an offset centre: the world transform is asked for.
__attribute__((noinline)) WorldShape nestedShape(const Transform& t, Vec3 center, float radius) {
  Vec3 c = center == Vec3{} ? t.position() : t.transformPoint(center);
  return sphereOrNone(c, radius * largestAxis(t.lossyScale()));
}

}  // namespace

WorldShape SphereCollider::worldShape() const {
  const GameObject& owner = gameObject();
  const Transform& t = owner.transform();
  // Roots with the centre at the origin (bullets, pickups) need no walk up the hierarchy and no call.
  if (owner.parent() != nullptr || !(center_ == Vec3{})) return nestedShape(t, center_, radius_);
  return sphereOrNone(t.localPosition(), radius_ * largestAxis(t.localScale()));
}

}  // namespace engine
