/*
 * Loads a bound call from JSON and later runs it by name. Reading checks the keys, the component
 * and the method before it resolves the object, and builds the call in a local, so each error
 * return leaves `out` as it was. Running fetches the object from its handle each time and passes
 * both names to the registry.
 */
#include "platform/ui/method_call.h"

#include "platform/data/field_codec.h"
#include "platform/ui/method_registry.h"

namespace engine {

bool MethodCall::invoke() const {
  GameObject* o = target.get();
  if (!o) return false;
  return MethodRegistry::invokeOn(*o, component, method);
}

void FieldCodec<MethodCall>::read(const Json& v, MethodCall& out, FieldContext& ctx) {
  if (!v.is_object()) return ctx.error(std::string("expected ") + expected);
  for (const auto& [key, value] : v.items()) {
    // Checked before the required keys, so a misspelt "methd" is reported under its own name, not
    // as a missing method.
    if (key == "ref" || key == "method" || key == "component") continue;
    PathScope at(ctx, key);
    return ctx.error("unknown key \"" + key + "\" (a call has \"ref\", \"method\" and \"component\")");
  }
  if (!v.contains("ref") || !v["ref"].is_string()) return ctx.error("expected \"ref\": \"id\" of the object to call");
  MethodCall call;
  if (v.contains("component")) {
    PathScope at(ctx, "component");
    if (!v["component"].is_string()) return ctx.error("expected a component type name");
    call.component = v["component"].get<std::string>();
    if (!TypeRegistry::global().findComponent(call.component))
      return ctx.error("no component type \"" + call.component + "\"");
  }
  {
    PathScope at(ctx, "method");
    if (!v.contains("method") || !v["method"].is_string() || v["method"].get<std::string>().empty())
      return ctx.error("expected the name of a method");
    call.method = v["method"].get<std::string>();
    // The lookup can be dereferenced because a non-empty component name was found in the registry
    // above.
    bool known = call.component.empty()
                     ? MethodRegistry::has(call.method)
                     : MethodRegistry::has(TypeRegistry::global().findComponent(call.component)->type, call.method);
    if (!known) {
      std::string owner = call.component.empty() ? "any component" : call.component;
      return ctx.error("no method \"" + call.method + "\" is registered for " + owner);
    }
  }
  PathScope at(ctx, "ref");
  const std::string id = v["ref"].get<std::string>();
  // If nothing resolves, the call is still stored with an empty target, and invoking it returns
  // false.
  if (GameObject* o = ctx.resolveObject(id, call.component)) call.target = o->handle();
  out = std::move(call);
}

}  // namespace engine
