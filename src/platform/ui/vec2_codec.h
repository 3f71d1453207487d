#pragma once
// Reads a two-float field ([x, y]) of the level data: widget sizes in canvas units.
#include "platform/data/field_codec.h"
#include "platform/math/vec3.h"

namespace engine {

template <>
struct FieldCodec<Vec2> {
  static constexpr const char* expected = "[x, y]";
  static void read(const Json& v, Vec2& out, FieldContext& ctx) {
    if (!v.is_array() || v.size() != 2) return ctx.error("expected [x, y]");
    Vec2 r;
    float* parts[2] = {&r.x, &r.y};
    for (std::size_t i = 0; i < 2; ++i) {
      PathScope at(ctx, i);
      if (!detail::readFloat(v[i], *parts[i], ctx)) return;
    }
    out = r;
  }
};

}  // namespace engine
