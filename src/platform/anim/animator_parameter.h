#pragma once
// A parameter of an animator controller: a bool, or a trigger (set until a transition that uses
// it is taken). Written {"name": "isPaint", "type": "Bool", "default": false} or
// {"name": "Evolve", "type": "Trigger"}.
#include <array>
#include <string>
#include <utility>

#include "platform/data/field_codec_fwd.h"

namespace engine {

enum class AnimatorParameterType { Bool, Trigger };

template <>
struct EnumNames<AnimatorParameterType> {
  static constexpr std::array names{std::pair{"Bool", AnimatorParameterType::Bool},
                                    std::pair{"Trigger", AnimatorParameterType::Trigger}};
};

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Bool;
  bool defaultValue = false;  // a bool's value when the animator starts (triggers start unset)
};

template <>
struct FieldCodec<AnimatorParameter> {
  static constexpr const char* expected = "a parameter {\"name\", \"type\": \"Bool\" or \"Trigger\"}";
  static void read(const Json& v, AnimatorParameter& out, FieldContext& ctx);
};

}  // namespace engine
