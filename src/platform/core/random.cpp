/*
 * Every draw takes its bits from nextU32, so adding, removing or reordering a call shifts all
 * later results of a seeded run.
 */
#include "platform/core/random.h"

#include <cmath>

namespace engine {

void Random::setSeed(std::uint64_t seed) {
  seed_ = seed;
  state_ = 0;
  inc_ = (seed << 1u) | 1u;
  nextU32();
  state_ += 0x853c49e6748fea9bull ^ seed;
  nextU32();
}

std::uint32_t Random::nextU32() {
  std::uint64_t old = state_;
  state_ = old * 6364136223846793005ull + inc_;
  auto xorshifted = static_cast<std::uint32_t>(((old >> 18u) ^ old) >> 27u);
  auto rot = static_cast<std::uint32_t>(old >> 59u);
  return (xorshifted >> rot) | (xorshifted << ((-rot) & 31u));
}

int Random::range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  auto span = static_cast<std::uint32_t>(static_cast<std::int64_t>(maxExclusive) - min);
  // Rejection keeps the draw uniform.
  std::uint32_t limit = static_cast<std::uint32_t>(-span) % span;
  // The limit is 2^32 mod span: for a span of 6 it is 4, so draws 0 to 3 are repeated and the rest
  // divide evenly.
  std::uint32_t r;
  do { r = nextU32(); } while (r < limit);
  return static_cast<int>(static_cast<std::int64_t>(min) + r % span);
}

float Random::value01() { return static_cast<float>(nextU32() >> 8) / static_cast<float>(1u << 24); }

float Random::range(float min, float max) {
  // Dividing by 2^24 - 1 lets t reach 1, unlike value01, which stays below it.
  float t = static_cast<float>(nextU32() >> 8) / static_cast<float>((1u << 24) - 1);
  return min + (max - min) * t;
}

Vec2 Random::insideUnitCircle() {
  for (;;) {
    float x = range(-1.0f, 1.0f), y = range(-1.0f, 1.0f);
    if (x * x + y * y <= 1.0f) return {x, y};
  }
}

}  // namespace engine
