#pragma once
// Side of a square texture in texels, as an editable field: the level data may give 1 to 4096;
// anything else is reported at its place in the file instead of allocating a huge or negative
// buffer.
#include "platform/data/field_codec_fwd.h"

namespace engine {

struct TextureSize {
  static constexpr int kMin = 1;
  static constexpr int kMax = 4096;
  int value = 256;
  bool operator==(const TextureSize&) const = default;
};

template <>
struct FieldCodec<TextureSize> {
  static constexpr const char* expected = "a whole number from 1 to 4096";
  static void read(const Json& v, TextureSize& out, FieldContext& ctx);
};

}  // namespace engine
