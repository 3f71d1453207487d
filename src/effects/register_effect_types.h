#pragma once
// Registers the effect components of the ui folder (effect spawner, income pop-ups).
namespace engine {
class TypeRegistry;
}

void registerEffectTypes(engine::TypeRegistry& registry);
