#include "platform/ui/canvas.h"

#include <algorithm>

#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

namespace engine {

void Canvas::reflect(Fields<Canvas>& f) { f.field("sortingOrder", &Canvas::sortingOrder_); }

float Canvas::scaleFor(Vec2 screen) {
  if (screen.x <= 0 || screen.y <= 0) return 0;
  return std::min(screen.x / kReferenceWidth, screen.y / kReferenceHeight);
}

bool Canvas::isRootCanvas() const {
  GameObject* p = gameObject().parent();
  return !p || !p->getComponentInParent<Canvas>();
}

// The widget system must exist for the pointer and the over-UI test once any canvas does.
void Canvas::awake() { world().system<UiSystem>().addCanvasObject(&gameObject()); }

void Canvas::onDestroy() {
  if (auto* ui = world().findSystem<UiSystem>()) ui->removeCanvasObject(&gameObject());
}

void Canvas::onEnable() {
  world().system<UiSystem>().addCanvas(this);
  fitToScreen(world().input().screenSize());
}

void Canvas::onDisable() { world().system<UiSystem>().removeCanvas(this); }

void Canvas::fitToScreen(Vec2 screen) {
  if (isRootCanvas()) fitRootToScreen(screen, gameObject().getComponent<Widget>());
}

void Canvas::fitRootToScreen(Vec2 screen, Widget* widget) {
  float s = scaleFor(screen);
  if (s <= 0) return;
  scale_ = s;
  size_ = {screen.x / s, screen.y / s};
  Transform& t = transform();
  // The widget system fits every canvas each frame: a root that is already in place is left
  // untouched, so nothing downstream sees its tree as moved.
  const Vec3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
  const bool inPlace = !t.parent() && t.localPosition() == centre && t.localRotation() == Quat::identity() &&
                       t.localScale() == Vec3{s, s, 1};
  if (!inPlace) {
    t.setPosition(centre);
    t.setRotation(Quat::identity());
    Vec3 parentScale = t.parent() ? t.parent()->lossyScale() : Vec3::one();
    auto divide = [](float a, float b) { return b != 0 ? a / b : a; };
    t.setLocalScale({divide(s, parentScale.x), divide(s, parentScale.y), divide(1, parentScale.z)});
  }
  // A widget on the root covers the whole screen.
  if (widget) widget->setSize(size_);
}

}  // namespace engine
