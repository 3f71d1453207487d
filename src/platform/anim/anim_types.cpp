/*
 * Makes the controller known as an asset type and the animator as a component type, under their
 * class names.
 */
#include "platform/anim/anim_types.h"

#include "platform/anim/animator.h"
#include "platform/anim/animator_controller.h"
#include "platform/core/type_registry.h"

namespace engine {

void registerAnimTypes(TypeRegistry& registry) {
  registry.addAsset<AnimatorController>("AnimatorController");
  registry.addComponent<Animator>("Animator");
}

}  // namespace engine
