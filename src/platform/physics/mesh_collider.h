#pragma once
// A mesh's trigger volume, tested as its box: `center` and `size` local to the object, like a
// BoxCollider (BoxShapeCollider). A type of its own because the game looks for mesh colliders by
// type (the paintable surface of a paint area).
#include "platform/physics/box_shape_collider.h"

namespace engine {

class MeshCollider : public BoxShapeCollider {
 public:
  static void reflect(Fields<MeshCollider>& f);
};

}  // namespace engine
