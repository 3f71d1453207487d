#include "platform/physics/layer_mask.h"

#include "platform/core/world.h"
#include "platform/physics/layer_settings.h"
#include "platform/physics/physics_world.h"

namespace engine {

LayerMask LayerMask::fromNames(std::initializer_list<std::string_view> names) {
  std::uint32_t bits = 0;
  for (std::string_view n : names) {
    int layer = nameToLayer(n);
    if (layer >= 0) bits |= 1u << static_cast<unsigned>(layer);
  }
  return LayerMask(bits);
}

LayerMask LayerMask::fromLayers(std::initializer_list<int> layers) {
  std::uint32_t bits = 0;
  for (int layer : layers)
    if (layer >= 0 && layer < 32) bits |= 1u << static_cast<unsigned>(layer);
  return LayerMask(bits);
}

namespace {
// The names that the current world's physics uses, so that a mask and the contact pass never read
// two different tables; the project's settings when no world (or no physics) is current.
const LayerSettings& settingsInUse() {
  const World* world = World::current();
  const PhysicsWorld* physics = world ? world->findSystem<PhysicsWorld>() : nullptr;
  return physics ? physics->layerSettings() : LayerSettings::project();
}
}  // namespace

int LayerMask::nameToLayer(std::string_view name) { return settingsInUse().layerOf(name); }

const std::string& LayerMask::layerToName(int layer) { return settingsInUse().name(layer); }

}  // namespace engine
