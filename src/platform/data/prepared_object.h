#pragma once
// The checked description of one object of a prefab or scene, ready to be built any number of
// times. Objects of a template are stored flat, parents before their children.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/type_registry.h"
#include "platform/data/prepared_field.h"
#include "platform/math/quat.h"
#include "platform/math/vec3.h"

namespace engine {

struct PreparedFieldUse {
  std::shared_ptr<const PreparedField> field;
  int base = 0;  // index of the first object of the file the field was written in
};

struct PreparedComponent {
  const ComponentTypeInfo* type = nullptr;
  std::shared_ptr<const Component> defaults;  // a fresh instance of the type, for reference checks
  bool enabled = true;
  std::vector<PreparedFieldUse> fields;       // applied in order; overrides come last
};

struct PreparedObject {
  std::string name;
  int layer = 0;
  bool active = true;
  Vec3 position{};
  Quat rotation = Quat::identity();
  Vec3 scale = Vec3::one();
  int parent = -1;  // index in the same list; -1 for a root of the template
  std::vector<PreparedComponent> components;
};

}  // namespace engine
