#pragma once
// The state hash of a headless run: a canonical text dump of the game state (frame count, play
// state, the random generator's state, every field of the progress record, and every live object's
// scene, depth, name, layer, active flag and world position rounded to 1e-4) and its FNV-1a 64-bit
// digest as 16 hex digits. Two runs with the same seed and the same input trace give the same hash.
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {
class World;
}

namespace app {

class StateHash {
 public:
  // One line per item, in a fixed order (see above).
  static std::string dump(engine::World& world);
  // FNV-1a 64 of dump(world), as 16 lower-case hex digits.
  static std::string of(engine::World& world);

  static std::uint64_t fnv1a64(std::string_view bytes);
  static std::string hex(std::uint64_t value);
};

}  // namespace app
