#pragma once
// Where a move or jump tween measures positions, and which single axis an axis tween drives.
#include <cstdint>

namespace engine {

// World: the object's world position. Local: its position in its parent's space.
enum class TweenSpace : std::uint8_t { World, Local };

enum class TweenAxis : std::uint8_t { X = 0, Y = 1, Z = 2 };

}  // namespace engine
