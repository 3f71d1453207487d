#pragma once
// A box trigger volume: `center` and `size` local to the object (BoxShapeCollider).
#include "platform/physics/box_shape_collider.h"

namespace engine {

class BoxCollider : public BoxShapeCollider {
 public:
  static void reflect(Fields<BoxCollider>& f);
};

}  // namespace engine
