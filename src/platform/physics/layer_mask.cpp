/*
 * Builds layer masks by setting bit n for layer n, from names looked up in a settings table or
 * from plain numbers.
 */
#include "platform/physics/layer_mask.h"

namespace engine {

LayerMask LayerMask::fromNames(std::initializer_list<std::string_view> names, const LayerSettings& settings) {
  std::uint32_t bits = 0;
  for (std::string_view n : names) {
    int layer = settings.layerOf(n);
    // An unknown name comes back as -1, which is no valid shift count. Layers 0 and 8 together
    // give 0x101.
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

int LayerMask::nameToLayer(std::string_view name, const LayerSettings& settings) { return settings.layerOf(name); }

const std::string& LayerMask::layerToName(int layer, const LayerSettings& settings) { return settings.name(layer); }

}  // namespace engine
