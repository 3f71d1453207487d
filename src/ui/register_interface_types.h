#pragma once
// Registers the interface components of the ui folder (shop, HUD, end screen, leaderboard,
// settings view, cameras, spinners) and the methods that scene data calls by name: button clicks
// and animator events.
namespace engine {
class TypeRegistry;
}

void registerInterfaceTypes(engine::TypeRegistry& registry);
