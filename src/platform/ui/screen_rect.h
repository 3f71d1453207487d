#pragma once
// An axis-aligned rectangle in screen pixels (origin bottom-left, as the input reports).
#include "platform/math/vec3.h"

namespace engine {

struct ScreenRect {
  Vec2 min{};  // bottom-left corner
  Vec2 max{};  // top-right corner

  // Edges count as inside, so a pointer on the border of a control still hits it.
  constexpr bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  constexpr Vec2 size() const { return {max.x - min.x, max.y - min.y}; }
  constexpr Vec2 centre() const { return {(min.x + max.x) * 0.5f, (min.y + max.y) * 0.5f}; }
  constexpr bool operator==(const ScreenRect&) const = default;
};

}  // namespace engine
