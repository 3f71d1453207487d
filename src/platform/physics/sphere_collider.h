#pragma once
// A sphere trigger volume: `center` local to the object, `radius` scaled by the largest axis of
// the object's world scale (so a squashed sphere stays a sphere that encloses it).
#include "platform/core/type_registry.h"
#include "platform/physics/collider.h"

namespace engine {

class SphereCollider : public Collider {
 public:
  static void reflect(Fields<SphereCollider>& f);

  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);
  float radius() const { return radius_; }
  void setRadius(float r);

  WorldShape worldShape() const override;

 private:
  Vec3 center_{0, 0, 0};  // local units
  float radius_ = 0.5f;   // local units
};

}  // namespace engine
