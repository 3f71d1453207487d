#pragma once
// What the box-shaped trigger volumes share: `center` and `size` in the object's local space,
// placed, rotated and scaled by the object's world transform. A rotated box is tested as the
// axis-aligned world box that encloses it.
#include "platform/core/type_registry.h"
#include "platform/physics/collider.h"

namespace engine {

class BoxShapeCollider : public Collider {
 public:
  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);
  Vec3 size() const { return size_; }
  void setSize(Vec3 s);

  WorldShape worldShape() const override;

 protected:
  // The fields "center" and "size" of the box-shaped type T (its reflect calls this).
  template <class T>
  static void reflectBox(Fields<T>& f) {
    f.field("center", static_cast<Vec3 T::*>(&BoxShapeCollider::center_))
        .field("size", static_cast<Vec3 T::*>(&BoxShapeCollider::size_));
  }

 private:
  Vec3 center_{0, 0, 0};  // local units
  Vec3 size_{1, 1, 1};    // local units, full edge lengths
};

// The axis-aligned world box around a local box of `center` and `size` under `t`.
Bounds worldBoxBounds(const Transform& t, Vec3 center, Vec3 size);

}  // namespace engine
