/*
 * Reflects a mesh collider's fields through the shared box helper.
 */
#include "platform/physics/mesh_collider.h"

#include "platform/data/field_codec.h"

namespace engine {

void MeshCollider::reflect(Fields<MeshCollider>& f) { reflectBox(f); }

}  // namespace engine
