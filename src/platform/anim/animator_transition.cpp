/*
 * Decodes one transition from JSON. Whether "from" and "to" name real states cannot be checked
 * here, as a single record does not see the controller's state list.
 */
#include "platform/anim/animator_transition.h"

#include "platform/anim/record_reader.h"

namespace engine {

void FieldCodec<AnimatorTransition>::read(const Json& v, AnimatorTransition& out, FieldContext& ctx) {
  RecordReader r(v, ctx, "a transition");
  if (!r.ok()) return;
  r.rejectUnknown({"from", "to", "conditions", "hasExitTime"});
  AnimatorTransition t;
  r.read("from", t.from, true);
  r.read("to", t.to, true);
  r.read("conditions", t.conditions, false);
  r.read("hasExitTime", t.hasExitTime, false);
  out = std::move(t);
}

}  // namespace engine
