#pragma once
// A scene or prefab file as the game will build it, for the level checks of --validate: its
// objects flattened (prefab instances copied in with their additions and overrides), parents
// before their children, each object, component and field remembering the file and JSON path it
// was written at, and references to objects of the same copy resolved to their index.
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/type_registry.h"
#include "platform/data/load_problems.h"

namespace app {

struct FlatTree {
  struct Place {
    std::string file;           // path in the asset folder
    std::string path;           // JSON pointer in it
    engine::SourcePos pos;
  };
  struct Field {
    const engine::Json* value = nullptr;  // in a document the LevelTree keeps
    Place place;
    int ref = -1;  // {"ref": id}: the object's index, less its Object::refBase; -1 otherwise
    bool isNull() const { return !value || value->is_null(); }
  };
  struct Component {
    std::string type;
    Place place;
    std::map<std::string, Field> fields;  // the last value given wins (overrides come last)
    const Field* field(std::string_view name) const {
      auto it = fields.find(std::string(name));
      return it == fields.end() ? nullptr : &it->second;
    }
  };
  // An object's components are shared by its copies (a prefab's objects in every instance of it)
  // until an override changes one, so a copy's references are its fields' plus its refBase.
  struct Object {
    std::string name;
    int layer = 0;
    bool active = true;
    int parent = -1;
    Place place;
    std::vector<std::shared_ptr<Component>> components;
    int refBase = 0;
    const Component* component(std::string_view type) const {
      for (const auto& c : components)
        if (c->type == type) return c.get();
      return nullptr;
    }
    // The index in this tree of the object a field of this object's components refers to, or -1.
    int refOf(const Field& field) const { return field.ref < 0 ? -1 : field.ref + refBase; }
  };

  std::string file;
  std::vector<Object> objects;
  std::unordered_map<std::string, int> ids;  // as an instance exposes them ("id", "inner/id")

  bool activeInHierarchy(int index) const {
    for (int i = index; i >= 0; i = objects[static_cast<std::size_t>(i)].parent)
      if (!objects[static_cast<std::size_t>(i)].active) return false;
    return true;
  }
  bool isDescendant(int index, int ancestor) const {
    for (int i = objects[static_cast<std::size_t>(index)].parent; i >= 0; i = objects[static_cast<std::size_t>(i)].parent)
      if (i == ancestor) return true;
    return false;
  }
  int childCount(int index) const {
    int n = 0;
    for (const Object& o : objects) n += o.parent == index ? 1 : 0;
    return n;
  }
};

}  // namespace app
