#pragma once
// The root of a screen overlay. Its widgets are laid out on a portrait reference canvas of
// 1080 x 1920 canvas units, scaled uniformly so that the whole reference area fits the screen:
// scale = min(screen width / 1080, screen height / 1920). The limiting side matches exactly and the
// other side gets extra room (a taller phone shows more canvas above and below, a wider screen more
// at the sides), so nothing laid out inside the reference area is ever cut off.
//
// The widget system keeps the root object's transform at the screen centre with that scale, so the
// world position of every object under it is its centre in screen pixels (origin bottom-left, like
// the input) and world moves, spawns at a screen point and scale pulses act on screen placement.
// Children are placed in canvas units from their parent's centre by their local position.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/vec3.h"

namespace engine {

class Widget;

class Canvas : public Component {
 public:
  static constexpr float kReferenceWidth = 1080;   // canvas units
  static constexpr float kReferenceHeight = 1920;  // canvas units

  static void reflect(Fields<Canvas>& f);

  // Canvas units to screen pixels for a screen size; 0 for an empty screen.
  static float scaleFor(Vec2 screen);

  // Higher orders are drawn over lower ones and take the pointer first.
  int sortingOrder() const { return sortingOrder_; }
  void setSortingOrder(int order) { sortingOrder_ = order; }

  // The scale and size (canvas units) of the last layout.
  float scaleFactor() const { return scale_; }
  Vec2 size() const { return size_; }

  // Places the root for `screen` pixels (done by the widget system each frame and on enable).
  // An empty screen (a minimised window) keeps the last layout.
  void fitToScreen(Vec2 screen);
  // The same for a canvas known to be a root, with the widget on its object (or null).
  void fitRootToScreen(Vec2 screen, Widget* widget);
  // True when this canvas has no canvas above it, so it lays out its own object.
  bool isRootCanvas() const;

 private:
  // Lifecycle steps, called by the world only.
  void awake() override;
  void onDestroy() override;
  void onEnable() override;
  void onDisable() override;

  int sortingOrder_ = 0;  // draw and pointer order among canvases
  float scale_ = 1;
  Vec2 size_{kReferenceWidth, kReferenceHeight};
};

}  // namespace engine
