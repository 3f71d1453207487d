/*
 * Decodes one clip key from JSON; "time", "path" and "active" are all required, and a missing one
 * is reported while the key keeps that field's default.
 */
#include "platform/anim/animator_key.h"

#include "platform/anim/record_reader.h"

namespace engine {

void FieldCodec<AnimatorKey>::read(const Json& v, AnimatorKey& out, FieldContext& ctx) {
  RecordReader r(v, ctx, "a key");
  if (!r.ok()) return;
  r.rejectUnknown({"time", "path", "active"});
  AnimatorKey k;
  if (r.read("time", k.time, true) && k.time < 0) r.errorAt("time", "a time must not be negative");
  r.read("path", k.path, true);
  r.read("active", k.active, true);
  out = std::move(k);
}

}  // namespace engine
