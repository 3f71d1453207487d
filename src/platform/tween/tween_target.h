#pragma once
// What a tween belongs to, so that tweens can be killed or completed per target: a scene object
// (its transform counts as the object), anything owned by a shared pointer (a material, an image,
// a component), or a plain key. Object and shared-pointer targets are watched: once the target is
// gone its value tweens end without callbacks. A plain key is only an identity.
#include <memory>
#include <type_traits>

#include "platform/core/game_object.h"
#include "platform/core/handle.h"

namespace engine {

class TweenTarget {
 public:
  // No target: matches nothing, is never gone.
  TweenTarget() = default;
  TweenTarget(GameObject* object) { setObject(object); }
  TweenTarget(GameObject& object) { setObject(&object); }
  TweenTarget(Transform& transform) { setObject(&transform.gameObject()); }
  TweenTarget(Transform* transform) { setObject(transform ? &transform->gameObject() : nullptr); }
  TweenTarget(const Handle<GameObject>& object) { setObject(object.get(), true); }
  // A component or other engine-shared object through its handle (watched).
  template <class T>
    requires(!std::is_same_v<T, GameObject>) && requires(T* p) { p->weak_from_this(); }
  TweenTarget(const Handle<T>& handle) {
    T* p = handle.get();
    key_ = p;
    watched_ = true;
    if (p) life_ = p->weak_from_this();
  }
  // Any shared-owned thing; the key is the pointer as given, so kill with the same pointer type.
  template <class T>
  TweenTarget(const std::shared_ptr<T>& owner) : key_(owner.get()), life_(owner), watched_(true) {}
  template <class T>
  TweenTarget(const std::weak_ptr<T>& owner) : watched_(true) {
    std::shared_ptr<T> locked = owner.lock();
    key_ = locked.get();
    life_ = locked;
  }
  // A plain identity (a component's `this`, a value's address) that is never watched.
  static TweenTarget key(const void* identity) {
    TweenTarget t;
    t.key_ = identity;
    return t;
  }

  const void* id() const { return key_; }
  bool watched() const { return watched_; }
  // True when a watched target has gone (or was already empty when the target was made).
  bool expired() const { return watched_ && life_.expired(); }
  const std::weak_ptr<const void>& life() const { return life_; }

 private:
  void setObject(GameObject* object, bool watchEmpty = false) {
    key_ = object;
    watched_ = object != nullptr || watchEmpty;
    if (object) life_ = object->weak_from_this();
  }

  const void* key_ = nullptr;
  std::weak_ptr<const void> life_;
  bool watched_ = false;
};

}  // namespace engine
