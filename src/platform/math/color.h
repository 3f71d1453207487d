#pragma once
// Four floats red, green, blue, alpha in 0..1. Compared by exact value (used as a map key).
#include "platform/math/bit_cast.h"
#include <cstddef>
#include <cstdint>

namespace engine {

struct Color {
  float r = 0, g = 0, b = 0, a = 0;

  constexpr bool operator==(const Color&) const = default;

  static constexpr Color white() { return {1, 1, 1, 1}; }
  static constexpr Color black() { return {0, 0, 0, 1}; }
  static constexpr Color clear() { return {0, 0, 0, 0}; }
};

constexpr Color lerp(Color a, Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Hash over the exact bit patterns, so equal colours hash equally (0 and -0 differ; see operator==).
struct ColorHash {
  std::size_t operator()(const Color& c) const noexcept;
};

}  // namespace engine

inline std::size_t engine::ColorHash::operator()(const Color& c) const noexcept {
  auto mix = [](std::uint64_t h, float f) {
    std::uint32_t bits = engine::bitCast<std::uint32_t>(f == 0.0f ? 0.0f : f);
    return (h ^ bits) * 0x100000001b3ull;
  };
  std::uint64_t h = 0xcbf29ce484222325ull;
  h = mix(h, c.r); h = mix(h, c.g); h = mix(h, c.b); h = mix(h, c.a);
  return static_cast<std::size_t>(h);
}
