/*
 * Makes one root object, lets the stored function fill it and returns that root, ignoring the
 * function's own result.
 */
#include "platform/core/template.h"

#include <algorithm>

#include "platform/core/world.h"

namespace engine {

std::vector<GameObject*> FunctionTemplate::build(World& world, Scene& scene, GameObject* parent) const {
  (void)scene;
  GameObject* root = world.createObject(name_, parent);
  fn_(world, root);
  return {root};
}

bool FunctionTemplate::rootHasComponent(std::string_view typeName) const {
  // Answers from the list given to the constructor, without building anything.
  return std::find(rootTypes_.begin(), rootTypes_.end(), typeName) != rootTypes_.end();
}

}  // namespace engine
