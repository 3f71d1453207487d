#pragma once
// The process-wide state of the engine, set and reset in one place: the data folder, the services
// built over it, the type registry and the method registry (filled by the engine's types and the
// caller's), and the caller's own process-wide state. Every start of a run calls it: a headless
// session, the window, and the test scenarios that play a process restart.
//
// Worlds hold no process-wide state (each keeps its own systems and singleton cache), so a start
// resets nothing of them.
#include <filesystem>
#include <functional>
#include <optional>

namespace engine {

class TypeRegistry;

struct FreshStart {
  // The folder of the player's files; none keeps the one in use (tests that set their own).
  std::optional<std::filesystem::path> dataFolder;
  // Adds the caller's component and asset types and its named methods after the engine's.
  // Registering again replaces each entry with the same one, so repeated starts are safe.
  std::function<void(TypeRegistry&)> registerTypes;
  // Drops the caller's own process-wide state (the game's progress record, its play state).
  std::function<void()> resetState;
};

// In this order: the data folder (false, after logging why, when it cannot be used; then nothing
// else is touched), no services (each is built again on first use over the folder), the caller's
// state reset, the engine's and the caller's types registered.
bool startFresh(const FreshStart& start);

}  // namespace engine
