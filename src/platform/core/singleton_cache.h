#pragma once
// The world's cache of its one-of-a-kind components (MonoSingleton): one weak handle per type,
// kept in the world so that two live worlds never answer with each other's component.
#include <typeindex>
#include <unordered_map>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/world_system.h"

namespace engine {

class SingletonCache : public WorldSystem {
 public:
  using WorldSystem::WorldSystem;

  // The slot of `type`: empty until filled, and reading empty again once its component is gone.
  Handle<Component>& slot(std::type_index type) { return slots_[type]; }

 private:
  std::unordered_map<std::type_index, Handle<Component>> slots_;
};

}  // namespace engine
