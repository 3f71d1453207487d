#pragma once
// What the window shows while the game stands still: the pause panel that Esc or the back key
// opens (RESUME, QUIT), or, after the app comes back from the background, "PAUSED" with a tap to
// resume, so the run never goes on under a thumb that was not ready. While a run goes on it also
// shows the pause button in the HUD's top-left column, which opens the panel (and, on the panel,
// closes it again). Drawn over the whole window on the 1080 x 1920 canvas scaled to fit; it owns
// no game state, the runner acts on its answers.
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
    Vec2 size;    // the touch area, screen pixels
  };
  static constexpr const char* kPauseButtonName = "pause";

  static constexpr Color kDim{0, 0, 0, 0.55f};
  static constexpr Color kPanel{1, 1, 1, 1};
  static constexpr Color kButton{0.30f, 0.62f, 0.98f, 1};
  static constexpr Vec2 kPanelSize{760, 760};    // canvas units
  static constexpr Vec2 kButtonSize{520, 150};
  // Under the vibration switch, clear of the level's texts; 150 units are 48 CSS pixels or more on
  // a phone (a 360 x 640 page draws the canvas at a third).
  static constexpr Vec2 kPauseButtonSize{150, 150};
  static constexpr Vec2 kPauseButtonAt{-420, 690};  // canvas units from the window's centre

  explicit PauseScreen(TextCache& text) : text_(text) {}

  bool init(std::string& error) { return quads_.init(error); }
  QuadPainter& painter() { return quads_; }
  Mode mode() const { return mode_; }
  void setMode(Mode mode) { mode_ = mode; }
  bool visible() const { return mode_ != Mode::Hidden; }
  // Whether the pause button shows (a run is going; on the panel too, to close it).
  void setPauseButton(bool shown) { pauseButton_ = shown; }
  // Whether coming back from the background waits behind "PAUSED" (yes, unless the level is over:
  // the end screen has nothing a thumb could miss, and its texts stay clear).
  void setWaitsOnReturn(bool waits) { waitsOnReturn_ = waits; }
  bool waitsOnReturn() const { return waitsOnReturn_; }
  bool pauseButtonShown() const { return pauseButton_ && mode_ != Mode::Paused; }
  // Whether `point` (screen pixels, y up) is on the pause button while it shows.
  bool onPauseButton(Vec2 point, Vec2 viewport) const;

  // A tap released at `point` (screen pixels, y up) on a `viewport`: what it asks for.
  Action tap(Vec2 point, Vec2 viewport) const;
  void draw(Vec2 viewport);
  // The texts on screen now and the buttons a tap would press (nothing while hidden).
  std::vector<std::string> texts() const;
  std::vector<Label> buttons(Vec2 viewport) const;
  // The pause button's touch area while it shows (no label: it is drawn, not written).
  std::vector<Label> controls(Vec2 viewport) const;

 private:
  struct Box {
    Vec2 min, max;
    bool contains(Vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  };
  // A box of `size` canvas units centred `offsetY` canvas units above the window's centre.
  static Box box(Vec2 viewport, Vec2 size, float offsetY, float offsetX = 0);
  static Box pauseBox(Vec2 viewport) { return box(viewport, kPauseButtonSize, kPauseButtonAt.y, kPauseButtonAt.x); }
  void drawPauseButton(Vec2 viewport);
  void drawText(const std::string& text, Vec2 viewport, float offsetY, float lineHeight, Color color);

  TextCache& text_;
  QuadPainter quads_;
  Mode mode_ = Mode::Hidden;
  bool waitsOnReturn_ = true;
  bool pauseButton_ = false;
};

}  // namespace engine
