#pragma once
// Registers every component and asset type of the game, folder by folder, so the scene loader
// can build them by name. Call once at start-up (and in tests, on the registry they use).
namespace engine {
class TypeRegistry;
}

void registerGameTypes(engine::TypeRegistry& registry);
