#pragma once
// Registers every component and asset type of the engine layer (widgets, effects, animator,
// cameras, contacts), so level files can name them. Safe to repeat.
namespace engine {

class TypeRegistry;

void registerEngineTypes(TypeRegistry& registry);

}  // namespace engine
