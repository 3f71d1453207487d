#pragma once
// Registers the collider components under the names level files use.
namespace engine {

class TypeRegistry;

// "BoxCollider" (center, size), "SphereCollider" (center, radius), "MeshCollider" (center, size).
void registerPhysicsTypes(TypeRegistry& registry);

}  // namespace engine
