#pragma once
// What the player can be doing, by the names level files use. The current one is PlayState
// (core/play_state.h).
#include <array>
#include <utility>

#include "platform/data/field_codec_fwd.h"

enum class PlayerStates { Idle = 0, Run = 1, Paint = 2, OnFinishWall = 3, Finish = 4, Dead = 5 };

template <>
struct engine::EnumNames<PlayerStates> {
  static constexpr std::array names{std::pair{"Idle", PlayerStates::Idle},
                                    std::pair{"Run", PlayerStates::Run},
                                    std::pair{"Paint", PlayerStates::Paint},
                                    std::pair{"OnFinishWall", PlayerStates::OnFinishWall},
                                    std::pair{"Finish", PlayerStates::Finish},
                                    std::pair{"Dead", PlayerStates::Dead}};
};
