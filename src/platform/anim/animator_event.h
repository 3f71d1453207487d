#pragma once
// An event of a state's clip: at `time` seconds into the clip, calls a method registered in the
// MethodRegistry on a component of the animated object, the first of type `component` (a
// registered type name), or with "" the first component that has the method.
// Written {"time": 1.5, "component": "LeaderBoardController", "method": "PlayLeaderAnim"}.
#include <string>

#include "platform/data/field_codec_fwd.h"

namespace engine {

struct AnimatorEvent {
  float time = 0;         // seconds into the clip
  std::string component;  // registered type name; "" for any component with the method
  std::string method;
};

template <>
struct FieldCodec<AnimatorEvent> {
  static constexpr const char* expected = "an event {\"time\", \"component\", \"method\"}";
  static void read(const Json& v, AnimatorEvent& out, FieldContext& ctx);
};

}  // namespace engine
