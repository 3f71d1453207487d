#include "platform/physics/layer_settings.h"

#include <cassert>

namespace engine {

namespace {
LayerSettings& projectSettings() {
  static LayerSettings settings = LayerSettings::builtIn();
  return settings;
}
}  // namespace

LayerSettings::LayerSettings() { rows_.fill(0xFFFFFFFFu); }

LayerSettings LayerSettings::builtIn() {
  LayerSettings s;
  s.setName(0, "Default");
  s.setName(1, "Trigger");
  s.setName(8, "Player");
  s.setName(9, "Brush");
  s.setName(12, "EnemyCar");
  s.setName(13, "Hair");
  s.setName(15, "Ground");
  s.setName(17, "Bullet");
  s.setName(18, "PaintEnter");
  s.setName(19, "FinishGround");
  s.setName(20, "PaintExit");
  for (int b = 0; b < kLayerCount; ++b) s.setCollides(0, b, false);
  s.setCollides(17, 17, false);
  return s;
}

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
    rows_[ua] &= ~(1u << ub);
    rows_[ub] &= ~(1u << ua);
  }
}

}  // namespace engine
