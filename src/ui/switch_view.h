#pragma once
// How an on/off switch of the HUD and the settings panel shows its value: the knob (the slider at
// 1 or 0) and the word "ON" or "OFF" on the side away from the knob (the text on the switch's own
// object).
namespace engine {
class Slider;
}

void showSwitch(engine::Slider* slider, bool on);
