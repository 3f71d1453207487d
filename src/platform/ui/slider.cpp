/*
 * Keeps a slider's value inside its range and tells listeners when it changes. Code that sets the
 * value, the range or rounding, and the pointer drag, all end in the same setter, which constrains
 * the value and stays silent if nothing changed.
 */
#include "platform/ui/slider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/math/mathf.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"

namespace engine {

void Slider::reflect(Fields<Slider>& f) {
  f.field("value", &Slider::value_)
      .field("minValue", &Slider::minValue_)
      .field("maxValue", &Slider::maxValue_)
      .field("wholeNumbers", &Slider::wholeNumbers_)
      .field("interactable", &Slider::interactable_);
}

// The level data's value is brought into the range without telling anyone.
void Slider::awake() { value_ = constrain(value_); }

void Slider::onEnable() { world().system<UiSystem>().addTaker(this, UiSystem::TakerKind::Slider); }

void Slider::onDisable() {
  if (auto* ui = world().findSystem<UiSystem>()) ui->removeTaker(this);
  hovered_ = false;
  dragged_ = false;
}

float Slider::constrain(float v) const {
  float lo = std::min(minValue_, maxValue_);
  float hi = std::max(minValue_, maxValue_);
  // Rounded before the clamp, so the range has the last word: in 0..2.5 with whole numbers, 2.6
  // rounds to 3 and ends at 2.5. Sorted bounds let minValue exceed maxValue.
  if (wholeNumbers_) v = std::round(v);
  return clamp(v, lo, hi);
}

void Slider::setValue(float v) {
  float next = constrain(v);
  if (next == value_) return;
  // Stored before the listeners run, so they read the new value, and one that sets it again stops
  // at the test above.
  value_ = next;
  onValueChanged_.invoke(value_);
}

void Slider::setValueWithoutNotify(float v) { value_ = constrain(v); }

void Slider::setRange(float minValue, float maxValue) {
  minValue_ = minValue;
  maxValue_ = maxValue;
  setValue(value_);
}

void Slider::setWholeNumbers(bool on) {
  wholeNumbers_ = on;
  setValue(value_);
}

void Slider::setInteractable(bool on) {
  interactable_ = on;
  if (on) return;
  hovered_ = false;
  dragged_ = false;
}

float Slider::normalizedValue() const {
  float range = maxValue_ - minValue_;
  // The signed range also suits reversed bounds: from 10 to 0, a value of 4 gives -6 / -10 = 0.6.
  return range == 0 ? 0 : clamp01((value_ - minValue_) / range);
}

void Slider::dragTo(float screenX) {
  const Widget* w = gameObject().getComponent<Widget>();
  if (!w) return;
  ScreenRect r = w->screenRect();
  float width = r.max.x - r.min.x;
  float t = width > 0 ? clamp01((screenX - r.min.x) / width) : 0;
  // With a rectangle from x 100 to 300 and a range of 0..10, x 150 gives t = 0.25 and the value
  // 2.5, or 3 with whole numbers.
  setValue(minValue_ + (maxValue_ - minValue_) * t);
}

}  // namespace engine
