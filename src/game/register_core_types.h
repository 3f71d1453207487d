#pragma once
// Registers the core folder's components and assets with the type registry.
namespace engine {
class TypeRegistry;
}

void registerCoreTypes(engine::TypeRegistry& registry);
