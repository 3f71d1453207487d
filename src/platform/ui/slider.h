#pragma once
// A horizontal slider: a value between minValue and maxValue. Pressing it and dragging sets the
// value from the pointer's x across the slider's rectangle (left edge minValue, right edge
// maxValue); setValue does the same from code. A change of value runs the onValueChanged
// listeners with the new value. A slider that is not interactable still takes the pointer.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/ui/ui_event.h"

namespace engine {

class Slider : public Component {
 public:
  static void reflect(Fields<Slider>& f);

  float value() const { return value_; }
  // Clamps to the range (and rounds when wholeNumbers); runs the listeners when the value changed.
  void setValue(float v);
  void setValueWithoutNotify(float v);
  float minValue() const { return minValue_; }
  float maxValue() const { return maxValue_; }
  // Sets the range and clamps the value into it (listeners run if it moves).
  void setRange(float minValue, float maxValue);
  // The value as a share of the range, 0..1 (0 for an empty range).
  float normalizedValue() const;
  bool wholeNumbers() const { return wholeNumbers_; }
  void setWholeNumbers(bool on);
  bool interactable() const { return interactable_; }
  void setInteractable(bool on);

  UiEvent<float>& onValueChanged() { return onValueChanged_; }

  bool isHovered() const { return hovered_; }
  bool isDragged() const { return dragged_; }

  // Sets the value from a screen x over the slider's rectangle (the widget system's drag).
  void dragTo(float screenX);

 private:
  // Lifecycle steps, called by the world only.
  void awake() override;
  void onEnable() override;
  void onDisable() override;

  friend class UiSystem;
  float constrain(float v) const;

  float value_ = 0;
  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;  // true: the value is rounded to whole numbers
  bool interactable_ = true;   // false: takes the pointer but is not dragged
  UiEvent<float> onValueChanged_;
  bool hovered_ = false;
  bool dragged_ = false;
};

}  // namespace engine
