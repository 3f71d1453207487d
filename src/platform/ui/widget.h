#pragma once
// Placement of a screen-overlay object: its size in canvas units. Its position is the object's
// local position (canvas units from the parent's centre; the object's centre is its pivot), so
// the object's world position is its centre in screen pixels once it sits under a Canvas.
// Text, images, buttons and sliders use the rectangle of the Widget on their object.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vec3.h"
#include "platform/ui/screen_rect.h"

namespace engine {

class Widget : public Component {
 public:
  static void reflect(Fields<Widget>& f);

  Vec2 size() const { return size_; }
  void setSize(Vec2 size) { size_ = size; }
  // Canvas units from the parent's centre: the local position's x and y.
  Vec2 anchoredPosition() const;
  void setAnchoredPosition(Vec2 p);

  // The rectangle in screen pixels: the world centre and the size under the object's world scale.
  // Rotation is not taken into account.
  ScreenRect screenRect() const;
  // The rectangle a touch hits: screenRect grown by the touch margin on each side, so a small
  // control (a switch) still takes a thumb.
  ScreenRect touchRect() const;
  bool contains(Vec2 screenPoint) const { return touchRect().contains(screenPoint); }
  Vec2 touchMargin() const { return touchMargin_; }
  void setTouchMargin(Vec2 margin) { touchMargin_ = margin; }

 private:
  // Lifecycle steps, called by the world only.
  void awake() override;
  void onDestroy() override;

  Vec2 size_{100, 100};  // canvas units
  Vec2 touchMargin_{0, 0};  // canvas units added on each side for touches
};

}  // namespace engine
