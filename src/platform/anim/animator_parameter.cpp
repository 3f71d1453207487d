/*
 * Decodes one controller parameter from JSON, which needs a non-empty name and a type.
 */
#include "platform/anim/animator_parameter.h"

#include "platform/anim/record_reader.h"

namespace engine {

void FieldCodec<AnimatorParameter>::read(const Json& v, AnimatorParameter& out, FieldContext& ctx) {
  RecordReader r(v, ctx, "a parameter");
  if (!r.ok()) return;
  r.rejectUnknown({"name", "type", "default"});
  AnimatorParameter p;
  if (r.read("name", p.name, true) && p.name.empty()) r.errorAt("name", "a parameter needs a name");
  r.read("type", p.type, true);
  // The type has to be read first: p.type starts as Bool, so a trigger's default would otherwise
  // go unreported.
  if (r.read("default", p.defaultValue, false) && p.type == AnimatorParameterType::Trigger)
    r.errorAt("default", "a trigger has no default (it starts unset)");
  out = std::move(p);
}

}  // namespace engine
