/*
 * Decodes one clip event from JSON and looks its names up in the type and method registries, so a
 * component or method not yet registered at load time is reported.
 */
#include "platform/anim/animator_event.h"

#include "platform/anim/record_reader.h"
#include "platform/ui/method_registry.h"

namespace engine {

void FieldCodec<AnimatorEvent>::read(const Json& v, AnimatorEvent& out, FieldContext& ctx) {
  RecordReader r(v, ctx, "an event");
  if (!r.ok()) return;
  r.rejectUnknown({"time", "component", "method"});
  AnimatorEvent e;
  if (r.read("time", e.time, true) && e.time < 0) r.errorAt("time", "a time must not be negative");
  const ComponentTypeInfo* type = nullptr;
  if (r.read("component", e.component, false)) {
    type = TypeRegistry::global().findComponent(e.component);
    if (!type) r.errorAt("component", "no component type \"" + e.component + "\"");
  }
  if (r.read("method", e.method, true)) {
    // With a known type the method must exist on that type; with no component named, any component
    // having it will do. An unregistered component such as "Foo" gets only its own error, since
    // its methods cannot be judged.
    bool known = type ? MethodRegistry::has(type->type, e.method) : MethodRegistry::has(e.method);
    if (!known && (type || e.component.empty()))
      r.errorAt("method", "no method \"" + e.method + "\" is registered for " +
                              (e.component.empty() ? std::string("any component") : e.component));
  }
  out = std::move(e);
}

}  // namespace engine
