#pragma once
// What the window shows while the game stands still: the pause panel that Esc or the back key
// opens (RESUME, QUIT), or, after the app comes back from the background, "PAUSED" with a tap to
// resume, so the run never goes on under a thumb that was not ready. Drawn over the whole window
// on the 1080 x 1920 canvas scaled to fit; it owns no game state, the runner acts on its answers.
#include <string>
#include <vector>

#include "platform/math/color.h"
#include "platform/math/vec3.h"
#include "platform/sdl/quad_painter.h"
#include "platform/sdl/text_cache.h"

namespace engine {

class PauseScreen {
 public:
  enum class Mode { Hidden, Menu, Paused };
  enum class Action { None, Resume, Quit };
  struct Label {
    std::string text;
    Vec2 centre;  // screen pixels, y up from the bottom edge
  };

  static constexpr Color kDim{0, 0, 0, 0.55f};
  static constexpr Color kPanel{1, 1, 1, 1};
  static constexpr Color kButton{0.30f, 0.62f, 0.98f, 1};
  static constexpr Vec2 kPanelSize{760, 760};    // canvas units
  static constexpr Vec2 kButtonSize{520, 150};

  explicit PauseScreen(TextCache& text) : text_(text) {}

  bool init(std::string& error) { return quads_.init(error); }
  QuadPainter& painter() { return quads_; }
  Mode mode() const { return mode_; }
  void setMode(Mode mode) { mode_ = mode; }
  bool visible() const { return mode_ != Mode::Hidden; }

  // A tap released at `point` (screen pixels, y up) on a `viewport`: what it asks for.
  Action tap(Vec2 point, Vec2 viewport) const;
  void draw(Vec2 viewport);
  // The texts on screen now and the buttons a tap would press (nothing while hidden).
  std::vector<std::string> texts() const;
  std::vector<Label> buttons(Vec2 viewport) const;

 private:
  struct Box {
    Vec2 min, max;
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  };
  // A box of `size` canvas units centred `offsetY` canvas units above the window's centre.
  static Box box(Vec2 viewport, Vec2 size, float offsetY);
  void drawText(const std::string& text, Vec2 viewport, float offsetY, float lineHeight, Color color);

  TextCache& text_;
  QuadPainter quads_;
  Mode mode_ = Mode::Hidden;
};

}  // namespace engine
