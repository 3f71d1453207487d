#pragma once
// The one play state of the process: what the player is doing, read every frame by movement,
// shooting, the brush and the high-score marker. It survives scene loads; only the player
// controller writes it (and a fresh start of the process, which puts it back to Idle).
#include "game/player_states.h"

class PlayState {
 public:
  inline static PlayerStates Current = PlayerStates::Idle;
};
