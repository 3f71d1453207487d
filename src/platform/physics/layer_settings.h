#pragma once
// The project's 32 layers: their names and which pairs of layers touch in the contact pass.
// A fresh LayerSettings has no names and lets every pair touch. The project's own settings come
// from assets/project/layers.json (installProjectLayerSettings); the engine holds no copy of them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace engine {

class LayerSettings {
 public:
  static constexpr int kLayerCount = 32;

  LayerSettings();

  // The process-wide settings that new physics worlds take (and layer names use without a world);
  // fresh settings until the project's file is installed.
  static const LayerSettings& project();
  static void setProject(const LayerSettings& settings);

  // "" for an unnamed layer or a number outside 0..31.
  const std::string& name(int layer) const;
  void setName(int layer, std::string name);
  // The layer with this name, or -1.
  int layerOf(std::string_view name) const;

  // Whether colliders on layers a and b are tested against each other (symmetric). A number
  // outside 0..31 touches nothing.
  bool collides(int a, int b) const {
    if (!inRange(a) || !inRange(b)) return false;
    return (rows_[static_cast<unsigned>(a)] >> static_cast<unsigned>(b)) & 1u;
  }
  void setCollides(int a, int b, bool touch);
  // Bit b set when `layer` touches layer b.
  std::uint32_t collisionRow(int layer) const { return inRange(layer) ? rows_[static_cast<unsigned>(layer)] : 0u; }

  bool operator==(const LayerSettings&) const = default;

 private:
  static constexpr bool inRange(int layer) { return layer >= 0 && layer < kLayerCount; }

  std::array<std::string, kLayerCount> names_{};
  std::array<std::uint32_t, kLayerCount> rows_{};  // every bit set: every pair touches
};

}  // namespace engine
