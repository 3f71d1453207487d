#pragma once
// A mesh's trigger volume, tested as its box: `center` and `size` local to the object, like a
// BoxCollider. A type of its own because the game looks for mesh colliders by type (the paintable
// surface of a paint area).
#include "platform/core/type_registry.h"
#include "platform/physics/collider.h"

namespace engine {

class MeshCollider : public Collider {
 public:
  static void reflect(Fields<MeshCollider>& f);

  Vec3 center() const { return center_; }
  void setCenter(Vec3 c);
  Vec3 size() const { return size_; }
  void setSize(Vec3 s);

  WorldShape worldShape() const override;

 private:
  Vec3 center_{0, 0, 0};  // local units
  Vec3 size_{1, 1, 1};    // local units, full edge lengths of the mesh's box
};

}  // namespace engine
