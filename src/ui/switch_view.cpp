/*
 * Shows a choice as slider value 1 or 0 and, if the slider's object has a text, as ON at the left
 * or OFF at the right.
 */
#include "ui/switch_view.h"

#include "platform/core/game_object.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

void showSwitch(engine::Slider* slider, bool on) {
  if (!slider) return;
  slider->setValue(on ? 1.0f : 0.0f);
  engine::Text* state = slider->gameObject().getComponent<engine::Text>();
  if (!state) return;
  state->setText(on ? "ON" : "OFF");
  state->setAlignment(on ? engine::TextAlignment::MiddleLeft : engine::TextAlignment::MiddleRight);
}
