#pragma once
// Registers the paint folder's components with the type registry.
namespace engine {
class TypeRegistry;
}

void registerPaintTypes(engine::TypeRegistry& registry);
