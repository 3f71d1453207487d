/*
 * Scatters props along z by cutting the axis into cells of kCell units with four slots each, an
 * inner and an outer one per side. Every choice for a slot is drawn from a hash of its cell, row
 * and a salt, so place keeps no state between calls.
 */
#include "platform/sdl/scenery.h"

#include <cmath>
#include <cstdint>

namespace engine {
namespace {

// A number in [0, 1) from a cell's row and index, the same on every machine.
float hash01(std::int64_t cell, int row, int salt) {
  std::uint64_t h = static_cast<std::uint64_t>(cell) * 0x9E3779B97F4A7C15ull ^
                    static_cast<std::uint64_t>(row * 131 + salt) * 0xC2B2AE3D27D4EB4Full;
  h ^= h >> 31;
  h *= 0xBF58476D1CE4E5B9ull;
  h ^= h >> 29;
  // The top 24 bits fit a float exactly, so the largest result stays just below 1.
  return static_cast<float>(h >> 40) / static_cast<float>(1ull << 24);
}

}  // namespace

void Scenery::place(Vec3 eye, float reach, std::vector<Placed>& out) {
  out.clear();
  // Floor, not a plain cast, keeps cells even below zero: at eye.z 0, -15 / 6 = -2.5 gives cell
  // -3.
  const auto first = static_cast<std::int64_t>(std::floor((eye.z - kBehind) / kCell));
  const auto last = static_cast<std::int64_t>(std::floor((eye.z + reach) / kCell));
  for (std::int64_t cell = first; cell <= last; ++cell)
    for (int row = 0; row < 4; ++row) {  // near left, near right, far left, far right
      const float side = row % 2 == 0 ? -1.0f : 1.0f;
      const bool far = row >= 2;
      const float pick = hash01(cell, row, 0);
      Prop prop = Prop::Tree;
      if (far) {
        if (pick < 0.5f) continue;
      } else if (pick < 0.15f) {
        continue;
      } else if (pick < 0.7f) {
        prop = Prop::Bush;
      }
      const float across = (far ? kFarRow : kNearRow) + hash01(cell, row, 1) * (far ? 6.0f : 2.5f);
      // Staying within 0.2 to 0.8 of the cell keeps neighbours in a row at least 2.4 units apart.
      const float along = (static_cast<float>(cell) + 0.2f + 0.6f * hash01(cell, row, 2)) * kCell;
      out.push_back({prop, {side * across, kGroundY, along}, hash01(cell, row, 3) * 360.0f,
                     0.8f + 0.5f * hash01(cell, row, 4)});
    }
}

}  // namespace engine
