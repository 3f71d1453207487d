/*
 * Packs the data folder, type registration and a reset of the process-wide state (progress record,
 * player state, events) into one value; the two callbacks do nothing until its receiver runs them.
 */
#include "core/game_fresh_start.h"

#include <utility>

#include "core/event_manager.h"
#include "core/persist_data.h"
#include "core/play_state.h"
#include "core/register_game_types.h"

engine::FreshStart gameFreshStart(std::optional<std::filesystem::path> dataFolder) {
  engine::FreshStart start;
  start.dataFolder = std::move(dataFolder);
  start.registerTypes = [](engine::TypeRegistry& registry) { registerGameTypes(registry); };
  start.resetState = [] {
    PersistManager<PersistData>::DropInstance();
    PlayState::Current = PlayerStates::Idle;
    EventManager::ClearAll();
  };
  return start;
}
