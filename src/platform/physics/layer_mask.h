#pragma once
// A set of layers for ray casts, built from layer numbers or from layer names. Names are read from
// the table given: the project's (LayerSettings::project()) unless a world's physics hands its own
// (PhysicsWorld::layerSettings).
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "platform/physics/layer_settings.h"

namespace engine {

class LayerMask {
 public:
  constexpr LayerMask() = default;
  constexpr explicit LayerMask(std::uint32_t bits) : bits_(bits) {}

  static constexpr LayerMask everything() { return LayerMask(0xFFFFFFFFu); }
  // The named layers; a name that no layer has adds nothing.
  static LayerMask fromNames(std::initializer_list<std::string_view> names,
                             const LayerSettings& settings = LayerSettings::project());
  static LayerMask fromLayers(std::initializer_list<int> layers);
  // The layer of that name, or -1.
  static int nameToLayer(std::string_view name, const LayerSettings& settings = LayerSettings::project());
  // The name of a layer, or "".
  static const std::string& layerToName(int layer, const LayerSettings& settings = LayerSettings::project());

  constexpr bool contains(int layer) const {
    return layer >= 0 && layer < 32 && ((bits_ >> static_cast<unsigned>(layer)) & 1u) != 0;
  }
  constexpr std::uint32_t value() const { return bits_; }
  constexpr bool operator==(const LayerMask&) const = default;

 private:
  std::uint32_t bits_ = 0;
};

}  // namespace engine
