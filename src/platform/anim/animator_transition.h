#pragma once
// A transition between states: from a state (or "any" state), to a state, when every condition
// holds and, with hasExitTime, once the current clip has played to its end (a looping clip: once
// through). Taking it consumes the triggers its conditions use.
// Written {"from": "Idle", "to": "Paint", "conditions": [...], "hasExitTime": false}.
#include <string>
#include <vector>

#include "platform/anim/animator_condition.h"
#include "platform/data/field_codec_fwd.h"

namespace engine {

struct AnimatorTransition {
  static constexpr const char* kAnyState = "any";

  std::string from = kAnyState;  // a state name, or "any"
  std::string to;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;  // true: waits for the end of the current clip
};

template <>
struct FieldCodec<AnimatorTransition> {
  static constexpr const char* expected = "a transition {\"from\", \"to\", \"conditions\", \"hasExitTime\"}";
  static void read(const Json& v, AnimatorTransition& out, FieldContext& ctx);
};

}  // namespace engine
