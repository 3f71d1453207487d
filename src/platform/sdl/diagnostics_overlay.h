#pragma once
// The frame-rate readout in the window's bottom-left corner (where no control of the game sits),
// off until F3 switches it on. Counts
// every drawn frame either way, so the number is right the moment it appears.
#include <string>

#include "platform/math/vec3.h"
#include "platform/sdl/draw_count.h"
#include "platform/sdl/frame_rate_counter.h"
#include "platform/sdl/quad_painter.h"
#include "platform/sdl/text_cache.h"

namespace engine {

class DiagnosticsOverlay {
 public:
  static constexpr int kLineHeight = 28;  // pixels

  explicit DiagnosticsOverlay(TextCache& text) : text_(text) {}

  bool init(std::string& error) { return quads_.init(error); }
  QuadPainter& painter() { return quads_; }
  void toggle() { visible_ = !visible_; }
  bool visible() const { return visible_; }
  void setVisible(bool on) { visible_ = on; }

  // One frame drawn in `seconds` of real time.
  void addFrame(double seconds) { counter_.addFrame(seconds); }
  const FrameRateCounter& counter() const { return counter_; }
  // The draw calls and triangles of the last whole frame, for the readout.
  void setDraws(const DrawCount& draws) { draws_ = draws; }
  // "60 fps  16.7 ms  42 draws  12.3k tris": the line shown.
  std::string line() const;
  void draw(Vec2 viewport);
  // Where the last draw put it: screen pixels, y up (empty before the first draw).
  struct Area {
    float x = 0, y = 0, width = 0, height = 0;
  };
  Area lastArea() const { return area_; }

 private:
  TextCache& text_;
  QuadPainter quads_;
  FrameRateCounter counter_;
  DrawCount draws_;
  bool visible_ = false;
  Area area_{};
};

}  // namespace engine
