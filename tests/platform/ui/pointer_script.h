#pragma once
// Scripted pointer frames for widget tests: each world step polls the frame set last.
#include "platform/core/input.h"

namespace sd_test {

class PointerScript : public engine::InputSource {
 public:
  engine::PointerFrame frame;
  engine::PointerFrame poll() override { return frame; }

  static engine::PointerFrame move(engine::Vec2 p) { return {false, false, false, p}; }
  static engine::PointerFrame down(engine::Vec2 p) { return {true, true, false, p}; }
  static engine::PointerFrame held(engine::Vec2 p) { return {false, true, false, p}; }
  static engine::PointerFrame up(engine::Vec2 p) { return {false, false, true, p}; }
  // Down and up within one frame.
  static engine::PointerFrame tap(engine::Vec2 p) { return {true, false, true, p}; }
};

}  // namespace sd_test
