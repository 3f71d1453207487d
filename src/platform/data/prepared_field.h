#pragma once
// One component field of a prepared template, checked and converted when the file was read, so a
// spawn only copies values: no JSON, no field-name lookups. Fields that point at objects of the
// same copy are re-read per build, with every reference already resolved to a slot.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/template.h"
#include "platform/core/type_registry.h"

namespace engine {

class GameObject;

// What a field's reader resolved while it was checked, in call order; replayed at each build.
struct FieldReads {
  std::vector<int> objects;  // slots in the file's object list
  std::vector<TemplateRef> prefabs;
  std::vector<std::shared_ptr<Asset>> assets;
};

class PreparedField {
 public:
  using ReadFn = std::function<void(void* target, const Json& value, FieldContext& ctx)>;
  virtual ~PreparedField() = default;
  // Sets the field on `target` (the component, as in FieldInfo) of a copy being built; `objects`
  // are the copy's objects, starting at the first object of the file the field came from.
  virtual void apply(void* target, GameObject* const* objects) const = 0;

  // A field whose value was read once.
  static std::shared_ptr<const PreparedField> value(FieldSetter setter);
  // A field read again at each build (it refers to objects of the copy), with its references.
  static std::shared_ptr<const PreparedField> replay(ReadFn read, Json value, FieldReads reads);
};

}  // namespace engine
