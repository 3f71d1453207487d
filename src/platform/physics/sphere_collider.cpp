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

WorldShape SphereCollider::worldShape() const {
  const GameObject& owner = gameObject();
  const Transform& t = owner.transform();
  // Roots (bullets, pickups) need no walk up the hierarchy.
  bool root = owner.parent() == nullptr;
  Vec3 s = root ? t.localScale() : t.lossyScale();
  float scale = std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)});
  Vec3 c;
  if (center_ == Vec3{})
    c = root ? t.localPosition() : t.position();
  else
    c = t.transformPoint(center_);
  float r = radius_ * scale;
  // Finite only if every value times zero is zero (inf and NaN give NaN): one test, not four.
  if (c.x * 0.0f + c.y * 0.0f + c.z * 0.0f + r * 0.0f != 0.0f) return WorldShape::none();
  return WorldShape::sphere(c, r);
}

}  // namespace engine
