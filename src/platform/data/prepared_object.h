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
  // How many objects before the field's own object the file it was written in begins (its
  // references count from there), so the field reads alike in every copy of its object.
  int back = 0;
};

struct PreparedComponent {
  const ComponentTypeInfo* type = nullptr;
  std::shared_ptr<const Component> defaults;  // a fresh instance of the type, for reference checks
  bool enabled = true;
  std::vector<PreparedFieldUse> fields;       // applied in order; overrides come last
};

class PreparedObject {
 public:
  std::string name;
  int layer = 0;
  bool active = true;
  Vec3 position{};
  Quat rotation = Quat::identity();
  Vec3 scale = Vec3::one();
  int parent = -1;  // index in the same list; -1 for a root of the template

  const std::vector<PreparedComponent>& components() const;
  // The components to change: the copies of a prefab's object share its list until one of them
  // is changed (an override or an added component), which then gets a list of its own.
  std::vector<PreparedComponent>& ownComponents();

 private:
  std::shared_ptr<std::vector<PreparedComponent>> components_;  // null for none
};

}  // namespace engine
