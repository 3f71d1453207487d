#pragma once
// A key of a state's clip: at `time` seconds into the clip, sets the object at `path` (a child
// path from the animated object, "" for the object itself) active or inactive.
// Written {"time": 0, "path": "Panel/Win", "active": true}.
#include <string>

#include "platform/data/field_codec_fwd.h"

namespace engine {

struct AnimatorKey {
  float time = 0;    // seconds into the clip
  std::string path;  // from the animated object, "A/B"; "" is the object itself
  bool active = true;
};

template <>
struct FieldCodec<AnimatorKey> {
  static constexpr const char* expected = "a key {\"time\", \"path\", \"active\"}";
  static void read(const Json& v, AnimatorKey& out, FieldContext& ctx);
};

}  // namespace engine
