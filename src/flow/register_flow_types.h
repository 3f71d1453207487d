#pragma once
// Registers the level-flow components with the type registry.
namespace engine {
class TypeRegistry;
}

void registerFlowTypes(engine::TypeRegistry& registry);
