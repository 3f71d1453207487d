/*
 * Decodes one state from JSON, handing each element of its keys and events to their own codecs.
 */
#include "platform/anim/animator_state.h"

#include "platform/anim/record_reader.h"

namespace engine {

void FieldCodec<AnimatorState>::read(const Json& v, AnimatorState& out, FieldContext& ctx) {
  RecordReader r(v, ctx, "a state");
  if (!r.ok()) return;
  r.rejectUnknown({"name", "length", "loop", "keys", "events"});
  AnimatorState s;
  // "any" is reserved because a transition's "from" uses it to mean every state.
  if (r.read("name", s.name, true) && (s.name.empty() || s.name == "any"))
    r.errorAt("name", "a state needs a name other than \"\" and \"any\"");
  // Zero is accepted; without the key the length stays 1 second.
  if (r.read("length", s.length, false) && s.length < 0) r.errorAt("length", "a length must not be negative");
  r.read("loop", s.loop, false);
  r.read("keys", s.keys, false);
  r.read("events", s.events, false);
  out = std::move(s);
}

}  // namespace engine
