#pragma once
// Registers the player folder's components with the type registry.
namespace engine {
class TypeRegistry;
}

void registerPlayerTypes(engine::TypeRegistry& registry);
