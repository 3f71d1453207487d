#pragma once
// A condition of a transition: a bool parameter equals a value ({"parameter": "isPaint",
// "equals": true}; "equals" defaults to true), or a trigger is set ({"parameter": "Evolve"}).
#include <optional>
#include <string>

#include "platform/data/field_codec_fwd.h"

namespace engine {

struct AnimatorCondition {
  std::string parameter;
  std::optional<bool> equals;  // bools only; unset means true
};

template <>
struct FieldCodec<AnimatorCondition> {
  static constexpr const char* expected = "a condition {\"parameter\", \"equals\"}";
  static void read(const Json& v, AnimatorCondition& out, FieldContext& ctx);
};

}  // namespace engine
