#pragma once
// A state of an animator controller: a clip of `length` seconds, played once (it then holds at its
// end) or looped, with keys that switch objects on or off and events that call methods as the
// clip's time passes them. Written {"name": "MoneyFade", "length": 0.5, "loop": false,
// "keys": [...], "events": [...]}.
#include <string>
#include <vector>

#include "platform/anim/animator_event.h"
#include "platform/anim/animator_key.h"
#include "platform/data/field_codec_fwd.h"

namespace engine {

struct AnimatorState {
  std::string name;
  float length = 1;   // seconds
  bool loop = false;  // false: holds at the end of the clip
  std::vector<AnimatorKey> keys;
  std::vector<AnimatorEvent> events;
};

template <>
struct FieldCodec<AnimatorState> {
  static constexpr const char* expected = "a state {\"name\", \"length\", \"loop\", \"keys\", \"events\"}";
  static void read(const Json& v, AnimatorState& out, FieldContext& ctx);
};

}  // namespace engine
