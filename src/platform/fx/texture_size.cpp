/*
 * Reads a texture side from JSON; rejected input leaves the old value in place.
 */
#include "platform/fx/texture_size.h"

#include "platform/data/field_codec.h"

namespace engine {

void FieldCodec<TextureSize>::read(const Json& v, TextureSize& out, FieldContext& ctx) {
  if (!v.is_number_integer()) return ctx.error("expected a whole number from 1 to 4096");
  // Wider than int, so 4294967297 is refused instead of wrapping to 1.
  auto n = v.get<long long>();
  if (n < TextureSize::kMin || n > TextureSize::kMax) return ctx.error("texture size must be from 1 to 4096");
  out.value = static_cast<int>(n);
}

}  // namespace engine
