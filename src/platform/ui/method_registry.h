#pragma once
// Component methods that level data may call by name: button clicks bound in a scene
// ("onClickCalls") and animator events. The game registers each callable method once at start-up,
// `MethodRegistry::add<InGameUIManager>("SetVibration", &InGameUIManager::SetVibration)`.
// A method registered for a type is found on components of that type and of types derived from it.
#include <functional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/core/component.h"

namespace engine {

class GameObject;

class MethodRegistry {
 public:
  // Registers (or replaces) the method `name` of component type T.
  template <class T>
  static void add(std::string name, void (T::*method)()) {
    static_assert(std::is_base_of_v<Component, T>, "only component methods can be called by name");
    Entry e{std::type_index(typeid(T)), std::move(name),
            [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
            [method](Component& c) { (dynamic_cast<T&>(c).*method)(); }};
    put(std::move(e));
  }

  // Whether any type has a method of that name.
  static bool has(std::string_view method);
  // Whether the type registered under `type` (exactly that type) has the method.
  static bool has(std::type_index type, std::string_view method);
  // Whether `component` (by its own type or a base) has the method.
  static bool has(const Component& component, std::string_view method);

  // Calls the method on the component; false when its type has no such method.
  static bool invoke(Component& component, std::string_view method);
  // Calls the method on a component of `object`: the first whose registered type name is
  // `componentType`, or, with "" for the type, the first component that has the method.
  // False when no component answers.
  static bool invokeOn(GameObject& object, std::string_view componentType, std::string_view method);

 private:
  struct Entry {
    std::type_index type;
    std::string name;
    std::function<bool(const Component&)> matches;
    std::function<void(Component&)> call;
  };
  static void put(Entry entry);
  static const Entry* find(const Component& component, std::string_view method);
  static std::vector<Entry>& entries();
};

}  // namespace engine
