/*
 * Registers the box's editable fields through the shared reflectBox.
 */
#include "platform/physics/box_collider.h"

#include "platform/data/field_codec.h"

namespace engine {

void BoxCollider::reflect(Fields<BoxCollider>& f) { reflectBox(f); }

}  // namespace engine
