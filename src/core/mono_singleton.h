#pragma once
// Base of a component of which a level has exactly one (GameManager, ParticleManager), reached
// through T::Instance(). The cache is a weak handle: it reads empty once its component has gone
// (as after a scene change), and only then are the loaded scenes searched again.
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/world.h"

template <class T>
class MonoSingleton : public engine::Component {
 public:
  // The level's component of type T, or nullptr when the loaded scenes hold no active one (then
  // the next call searches again). Never creates one and never checks for a second one.
  static T* Instance() {
    if (T* cached = _instance.get()) return cached;
    engine::World* world = engine::World::current();
    _instance = world ? engine::handleOf(world->findFirstActive<T>()) : engine::Handle<T>();
    return _instance.get();
  }

 private:
  inline static engine::Handle<T> _instance;
};
