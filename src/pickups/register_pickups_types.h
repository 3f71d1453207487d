#pragma once
// Registers the pickups folder's components with the type registry.
namespace engine {
class TypeRegistry;
}

void registerPickupsTypes(engine::TypeRegistry& registry);
