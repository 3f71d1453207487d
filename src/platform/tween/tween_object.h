#pragma once
// The scene object a transform tween moves, taken from whatever the caller holds. Resolves to
// nullptr when the object is gone or already removed from the world.
#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace engine {

class TweenObject {
 public:
  TweenObject(GameObject* object) : object_(object) {}
  TweenObject(GameObject& object) : object_(&object) {}
  TweenObject(Transform& transform) : object_(&transform.gameObject()) {}
  TweenObject(Transform* transform) : object_(transform ? &transform->gameObject() : nullptr) {}
  TweenObject(const Handle<GameObject>& object) : object_(object.get()) {}

  GameObject* get() const { return object_ && !object_->isRemoved() ? object_ : nullptr; }

 private:
  GameObject* object_ = nullptr;
};

}  // namespace engine
