#pragma once
// Registers the combat folder's components with the type registry.
namespace engine {
class TypeRegistry;
}

void registerCombatTypes(engine::TypeRegistry& registry);
