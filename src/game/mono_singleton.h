#pragma once
// Base of a component of which a level has exactly one (GameManager, ParticleManager), reached
// through T::Instance(world). The cache is a weak handle kept by that world (its SingletonCache):
// it reads empty once its component has gone (as after a scene change), and only then are the
// world's loaded scenes searched again. Two worlds alive never answer with each other's component.
#include <typeindex>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/singleton_cache.h"
#include "platform/core/world.h"

template <class T>
class MonoSingleton : public engine::Component {
 public:
  // The world's component of type T, or nullptr when its loaded scenes hold no active one (then
  // the next call searches again). Never creates one and never checks for a second one.
  static T* Instance(engine::World& world) {
    engine::Handle<engine::Component>& cached = world.singletons().slot(typeid(T));
    T* found = static_cast<T*>(cached.get());
    if (!found) {
      found = world.findFirstActive<T>();
      cached = engine::handleOf(found);
    }
    return found;
  }
};
