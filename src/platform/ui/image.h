#pragma once
// A screen image: a colour, a fill amount (the window draws the filled part from the left edge)
// and an optional material. It takes the pointer when it is a raycast target, so "over a UI
// control" counts it and it blocks controls drawn below it.
#include <memory>

#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/fx/material.h"
#include "platform/math/color.h"

namespace engine {

class Image : public Component {
 public:
  static void reflect(Fields<Image>& f);

  Color color() const { return color_; }
  void setColor(Color c) { color_ = c; }
  // 0..1; values outside are clamped.
  float fillAmount() const;
  void setFillAmount(float amount);
  // The material drawn with; null is the default look (the flat colour).
  const std::shared_ptr<Material>& material() const { return material_; }
  void setMaterial(std::shared_ptr<Material> material) { material_ = std::move(material); }
  bool raycastTarget() const { return raycastTarget_; }
  void setRaycastTarget(bool on) { raycastTarget_ = on; }

 private:
  // Lifecycle steps, called by the world only.
  void onEnable() override;
  void onDisable() override;

  Color color_ = Color::white();
  float fillAmount_ = 1;               // share of the image drawn, 0..1
  std::shared_ptr<Material> material_;  // null: default look
  bool raycastTarget_ = true;          // takes the pointer
};

}  // namespace engine
