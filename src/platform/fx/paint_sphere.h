#pragma once
// The brush tip: while its object is active (and the component enabled) the paint system stamps
// its colour, with its opacity, onto every paint canvas within its radius, once per frame.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"
#include "platform/math/vec3.h"

namespace engine {

class PaintSphere : public Component {
 public:
  static void reflect(Fields<PaintSphere>& f);

  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  // 0..1: how much of the colour one frame's stamp lays over what is there (clamped when stamping).
  float opacity() const { return opacity_; }
  void setOpacity(float o) { opacity_ = o; }
  // World units.
  float radius() const { return radius_; }
  void setRadius(float r) { radius_ = r; }

  // Where the previous frame's stamp was, so a stamp covers the whole stretch moved since then.
  // Forgotten whenever the sphere stops painting, so a sphere switched on elsewhere starts afresh.
  bool hasLastStamp() const { return hasLast_; }
  Vec3 lastStamp() const { return last_; }
  void setLastStamp(Vec3 p) { last_ = p; hasLast_ = true; }

 private:
  // Lifecycle steps, called by the world only.
  void onEnable() override;
  void onDisable() override;

  Color color_ = Color::white();
  float opacity_ = 1;
  float radius_ = 0.2f;

  bool hasLast_ = false;
  Vec3 last_{};
};

}  // namespace engine
