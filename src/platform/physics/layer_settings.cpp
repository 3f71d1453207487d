/*
 * Holds layer names and a symmetric touch matrix with one 32-bit row per layer, plus one
 * project-wide instance. Setters assert on a bad layer and, where asserts are compiled out, ignore
 * the call.
 */
#include "platform/physics/layer_settings.h"

#include <cassert>

namespace engine {

namespace {
LayerSettings& projectSettings() {
  // Built on first use, so static initializers elsewhere can call it.
  static LayerSettings settings;
  return settings;
}
}  // namespace

// All layers touch one another until setCollides clears a pair.
LayerSettings::LayerSettings() { rows_.fill(0xFFFFFFFFu); }

const LayerSettings& LayerSettings::project() { return projectSettings(); }

void LayerSettings::setProject(const LayerSettings& settings) { projectSettings() = settings; }

const std::string& LayerSettings::name(int layer) const {
  static const std::string none;
  return inRange(layer) ? names_[static_cast<unsigned>(layer)] : none;
}

void LayerSettings::setName(int layer, std::string name) {
  assert(inRange(layer) && "layer numbers are 0..31");
  if (!inRange(layer)) return;
  names_[static_cast<unsigned>(layer)] = std::move(name);
}

int LayerSettings::layerOf(std::string_view name) const {
  // An empty name must not match a layer whose name is empty.
  if (name.empty()) return -1;
  for (int i = 0; i < kLayerCount; ++i)
    if (names_[static_cast<unsigned>(i)] == name) return i;
  return -1;
}

void LayerSettings::setCollides(int a, int b, bool touch) {
  assert(inRange(a) && inRange(b) && "layer numbers are 0..31");
  if (!inRange(a) || !inRange(b)) return;
  auto ua = static_cast<unsigned>(a);
  auto ub = static_cast<unsigned>(b);
  if (touch) {
    rows_[ua] |= 1u << ub;
    rows_[ub] |= 1u << ua;
  } else {
    // Both rows change together: clearing 3 and 5 drops bit 5 of row 3 and bit 3 of row 5.
    rows_[ua] &= ~(1u << ub);
    rows_[ub] &= ~(1u << ua);
  }
}

}  // namespace engine
