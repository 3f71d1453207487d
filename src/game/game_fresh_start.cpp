/*
 * Packs the type registration and the state reset into callbacks carried by the returned
 * FreshStart; building it registers and resets nothing.
 */
#include "game/game_fresh_start.h"

#include <utility>

#include "game/event_manager.h"
#include "game/record/persist_data.h"
#include "game/play_state.h"
#include "game/register_game_types.h"

engine::FreshStart gameFreshStart(std::optional<std::filesystem::path> dataFolder) {
  engine::FreshStart start;
  start.dataFolder = std::move(dataFolder);
  start.registerTypes = [](engine::TypeRegistry& registry) { registerGameTypes(registry); };
  start.resetState = [] {
    // Nothing is saved first, so changes since the last Save are lost.
    PersistManager<PersistData>::DropInstance();
    PlayState::Current = PlayerStates::Idle;
    EventManager::ClearAll();
  };
  return start;
}
