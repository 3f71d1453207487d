/*
 * Ties each collider class to the name string it is registered under, through one addComponent
 * call per class on the registry the caller passes in.
 */
#include "platform/physics/register_physics_types.h"

#include "platform/core/type_registry.h"
#include "platform/data/field_codec.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/sphere_collider.h"

namespace engine {

void registerPhysicsTypes(TypeRegistry& registry) {
  registry.addComponent<BoxCollider>("BoxCollider");
  registry.addComponent<SphereCollider>("SphereCollider");
  registry.addComponent<MeshCollider>("MeshCollider");
}

}  // namespace engine
