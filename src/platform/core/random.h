#pragma once
// The game's one seeded random generator (PCG32), so a run with the same seed repeats exactly
// on every platform.
#include <cstdint>

#include "platform/math/vec3.h"

namespace engine {

class Random {
 public:
  explicit Random(std::uint64_t seed = 1) { setSeed(seed); }
  void setSeed(std::uint64_t seed);
  std::uint64_t seed() const { return seed_; }

  std::uint32_t nextU32();
  // Whole number in [min, maxExclusive); min when the range is empty.
  int range(int min, int maxExclusive);
  // Float in [min, max].
  float range(float min, float max);
  float value01();
  // A point inside the unit circle, uniformly.
  Vec2 insideUnitCircle();

  // State, for the end-of-run state hash.
  std::uint64_t state() const { return state_; }

 private:
  std::uint64_t seed_ = 1;
  std::uint64_t state_ = 0;
  std::uint64_t inc_ = 1;
};

}  // namespace engine
