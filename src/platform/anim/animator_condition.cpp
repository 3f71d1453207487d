/*
 * Reads one condition into a local and assigns it at the end, leaving equals unset when absent so
 * that validation can tell it was not given.
 */
#include "platform/anim/animator_condition.h"

#include "platform/anim/record_reader.h"

namespace engine {

void FieldCodec<AnimatorCondition>::read(const Json& v, AnimatorCondition& out, FieldContext& ctx) {
  RecordReader r(v, ctx, "a condition");
  if (!r.ok()) return;
  r.rejectUnknown({"parameter", "equals"});
  AnimatorCondition c;
  r.read("parameter", c.parameter, true);
  bool equals = true;
  if (r.read("equals", equals, false)) c.equals = equals;
  out = std::move(c);
}

}  // namespace engine
