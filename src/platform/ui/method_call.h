#pragma once
// A call bound in the level data: a method (registered in MethodRegistry) of a component on a
// referenced object. Written {"ref": "hud", "method": "SetVibration"}, optionally with
// "component": "InGameUIManager" to pick the component by its type name; without it the first
// component of the object that has the method is called.
#include <string>

#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/data/field_codec_fwd.h"

namespace engine {

struct MethodCall {
  Handle<GameObject> target;  // empty once the object is gone: the call then does nothing
  std::string component;      // registered type name, or "" for any component with the method
  std::string method;

  // Makes the call; false when the object is gone or no component of it has the method.
  bool invoke() const;
};

template <>
struct FieldCodec<MethodCall> {
  static constexpr const char* expected = "a call {\"ref\": \"id\", \"method\": \"Name\"}";
  static void read(const Json& v, MethodCall& out, FieldContext& ctx);
};

}  // namespace engine
