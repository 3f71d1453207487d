#include "platform/ui/widget.h"

#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/vec2_codec.h"

namespace engine {

void Widget::reflect(Fields<Widget>& f) { f.field("size", &Widget::size_).field("touchMargin", &Widget::touchMargin_); }

void Widget::awake() { world().system<UiSystem>().addWidget(this); }

void Widget::onDestroy() {
  if (auto* ui = world().findSystem<UiSystem>()) ui->removeWidget(this);
}

Vec2 Widget::anchoredPosition() const {
  Vec3 p = transform().localPosition();
  return {p.x, p.y};
}

void Widget::setAnchoredPosition(Vec2 p) {
  // z is carried over, so placing a widget leaves its depth alone.
  Vec3 local = transform().localPosition();
  transform().setLocalPosition({p.x, p.y, local.z});
}

namespace {
// A widget's rectangle from its world centre and scale.
ScreenRect rectOf(Vec2 size, Vec3 c, Vec3 s) {
  float hx = size.x * std::fabs(s.x) * 0.5f;
  float hy = size.y * std::fabs(s.y) * 0.5f;
  return {{c.x - hx, c.y - hy}, {c.x + hx, c.y + hy}};
}
}  // namespace

ScreenRect Widget::screenRect() const { return rectOf(size_, transform().position(), transform().lossyScale()); }

// The world scale (a walk up the hierarchy) taken once for the rectangle and its margin.
ScreenRect Widget::touchRect() const {
  const Vec3 c = transform().position();
  const Vec3 s = transform().lossyScale();
  const ScreenRect r = rectOf(size_, c, s);
  const Vec2 m{touchMargin_.x * std::fabs(s.x), touchMargin_.y * std::fabs(s.y)};
  return {r.min - m, r.max + m};
}

}  // namespace engine
