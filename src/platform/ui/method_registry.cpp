/*
 * Keeps one program-wide list of callable component methods and searches it from front to back by
 * name. A call on an object first picks a component that has the method, then looks up the entry
 * for that component and runs its stored function.
 */
#include "platform/ui/method_registry.h"

#include "platform/core/game_object.h"

namespace engine {

std::vector<MethodRegistry::Entry>& MethodRegistry::entries() {
  // Built on first use, so methods can be registered even while other source files' statics are
  // being initialised.
  static std::vector<Entry> list;
  return list;
}

void MethodRegistry::put(Entry entry) {
  for (Entry& e : entries())
    if (e.type == entry.type && e.name == entry.name) {
      // Replaced in place, so the entry keeps its rank in the list; find depends on that order
      // among base types.
      e = std::move(entry);
      return;
    }
  entries().push_back(std::move(entry));
}

bool MethodRegistry::has(std::string_view method) {
  for (const Entry& e : entries())
    if (e.name == method) return true;
  return false;
}

bool MethodRegistry::has(std::type_index type, std::string_view method) {
  for (const Entry& e : entries())
    if (e.type == type && e.name == method) return true;
  return false;
}

bool MethodRegistry::has(const Component& component, std::string_view method) { return find(component, method) != nullptr; }

// The entry of the component's own type wins over one registered for a base type.
const MethodRegistry::Entry* MethodRegistry::find(const Component& component, std::string_view method) {
  const Entry* base = nullptr;
  for (const Entry& e : entries()) {
    if (e.name != method || !e.matches(component)) continue;
    if (e.type == std::type_index(typeid(component))) return &e;
    // Only the first base match is kept, as a fallback while the search goes on for an exact type.
    // Of two matching base entries the earlier registered one wins, not the nearer base.
    if (!base) base = &e;
  }
  return base;
}

bool MethodRegistry::invoke(Component& component, std::string_view method) {
  const Entry* e = find(component, method);
  if (!e) return false;
  // Copied: the call may register methods and move the list.
  std::function<void(Component&)> call = e->call;
  call(component);
  return true;
}

bool MethodRegistry::invokeOn(GameObject& object, std::string_view componentType, std::string_view method) {
  for (const auto& c : object.components()) {
    if (!componentType.empty() && c->typeName() != componentType) continue;
    // A component without the method is passed over, so a later one can still answer.
    if (!find(*c, method)) continue;
    std::shared_ptr<Component> keep = c;  // the call may add components to the object
    return invoke(*keep, method);
  }
  return false;
}

}  // namespace engine
