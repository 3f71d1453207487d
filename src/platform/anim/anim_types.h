#pragma once
// Registration of the animation types: the AnimatorController asset and the Animator component.
namespace engine {

class TypeRegistry;

void registerAnimTypes(TypeRegistry& registry);

}  // namespace engine
