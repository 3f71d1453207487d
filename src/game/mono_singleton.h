#pragma once
// Base of a component of which a level has exactly one (GameManager, ParticleManager), reached
// through T::Instance(). The cache is a weak handle kept by the current world: it reads empty once
// its component has gone (as after a scene change), and only then are the loaded scenes searched
// again. Each world has its own, so with two worlds alive the current one answers.
#include <typeindex>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/singleton_cache.h"
#include "platform/core/world.h"

template <class T>
class MonoSingleton : public engine::Component {
 public:
  // The current world's component of type T, or nullptr when its loaded scenes hold no active one
  // (then the next call searches again). Never creates one and never checks for a second one.
  static T* Instance() {
    engine::World* world = engine::World::current();
    if (!world) return nullptr;
    // The last answer, while it is the same world's and still alive: no look-up at all.
    if (world == _lastWorld)
      if (T* last = _last.get()) return last;
    engine::Handle<engine::Component>& cached = world->system<engine::SingletonCache>().slot(typeid(T));
    T* found = static_cast<T*>(cached.get());
    if (!found) {
      found = world->findFirstActive<T>();
      cached = engine::handleOf(found);
    }
    _lastWorld = world;
    _last = engine::handleOf(found);
    return found;
  }

 private:
  // A copy of the current world's slot, for the common case of one world asking many times. A new
  // world at a freed one's address finds the handle empty and asks its own cache.
  inline static engine::World* _lastWorld = nullptr;
  inline static engine::Handle<T> _last;
};
