#pragma once
// The first-run hint over the level before the first tap: a hand that sweeps left and right above
// the tap prompt with "DRAG TO STEER", drawn on the 1080 x 1920 canvas scaled to fit. The window
// run decides when it shows; this only draws it, moving with the real time it is given.
#include <string>

#include "platform/math/vec3.h"
#include "platform/sdl/quad_painter.h"
#include "platform/sdl/text_cache.h"

namespace engine {

class SteerHint {
 public:
  static constexpr float kSweep = 260;        // canvas units either side of the centre
  static constexpr float kPeriod = 1.6f;      // seconds for one sweep there and back
  static constexpr float kHandY = 150;        // canvas units above the centre
  static constexpr float kTextY = 50;
  static constexpr const char* kHand = "\u261D";  // a pointing hand
  static constexpr const char* kText = "DRAG TO STEER";

  explicit SteerHint(TextCache& text) : text_(text) {}

  bool init(std::string& error) { return quads_.init(error); }
  QuadPainter& painter() { return quads_; }
  void setVisible(bool on) { visible_ = on; }
  bool visible() const { return visible_; }
  // Where the hand is at `seconds` (canvas units from the centre, x only).
  static float handOffset(double seconds);
  void draw(Vec2 viewport, double seconds);

 private:
  TextCache& text_;
  QuadPainter quads_;
  bool visible_ = false;
};

}  // namespace engine
