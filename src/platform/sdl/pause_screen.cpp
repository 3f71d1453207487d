/*
 * Lays out, draws and hit-tests the pause panel, the tap-to-resume screen and the pause button.
 * Drawing, tap() and the lists from buttons() and controls() take their rectangles from box(), so
 * what is seen and what can be pressed stay the same area. The mode set from outside picks the
 * layout; tap() only reports an action and changes nothing, so the caller has to set the next
 * mode.
 */
#include "platform/sdl/pause_screen.h"

#include <algorithm>
#include <cmath>

#include <GLES3/gl3.h>

#include "platform/sdl/gl_state.h"

namespace engine {
namespace {

constexpr float kTitleY = 230;    // canvas units above the centre
// With buttons 150 units high, RESUME spans -55 to 95 and QUIT -265 to -115, so 60 units lie
// between them and no tap hits both.
constexpr float kResumeY = 20;
constexpr float kQuitY = -190;
constexpr float kTitleHeight = 110;
constexpr float kButtonTextHeight = 72;
constexpr float kHintHeight = 60;
constexpr float kHintY = -40;

// The smaller ratio keeps the whole canvas inside the window: 1080 x 2400 gives min(1, 1.25) = 1,
// with 240 pixels to spare above and below.
float scaleOf(Vec2 viewport) { return std::min(viewport.x / 1080.0f, viewport.y / 1920.0f); }

}  // namespace

// On a 540 x 960 window the scale is 0.5, so RESUME has its centre at (270, 490) and runs from
// (140, 452.5) to (400, 527.5).
PauseScreen::Box PauseScreen::box(Vec2 viewport, Vec2 size, float offsetY, float offsetX) {
  const float s = scaleOf(viewport);
  const Vec2 c{viewport.x * 0.5f + offsetX * s, viewport.y * 0.5f + offsetY * s};
  return {{c.x - size.x * s * 0.5f, c.y - size.y * s * 0.5f}, {c.x + size.x * s * 0.5f, c.y + size.y * s * 0.5f}};
}

bool PauseScreen::onPauseButton(Vec2 point, Vec2 viewport) const {
  return pauseButtonShown() && pauseBox(viewport).contains(point);
}

PauseScreen::Action PauseScreen::tap(Vec2 point, Vec2 viewport) const {
  switch (mode_) {
    // None even on the pause button: while hidden, a press there is found through onPauseButton().
    case Mode::Hidden: return Action::None;
    case Mode::Paused: return Action::Resume;  // anywhere
    case Mode::Menu:
      if (onPauseButton(point, viewport)) return Action::Resume;
      if (box(viewport, kButtonSize, kResumeY).contains(point)) return Action::Resume;
      if (box(viewport, kButtonSize, kQuitY).contains(point)) return Action::Quit;
      // Here, unlike in Paused, a tap beside the buttons does nothing.
      return Action::None;
  }
  return Action::None;
}

// These repeat the strings in draw(), so a text changed there must be changed here too.
std::vector<std::string> PauseScreen::texts() const {
  switch (mode_) {
    case Mode::Hidden: return {};
    case Mode::Paused: return {"PAUSED", "TAP TO RESUME"};
    case Mode::Menu: return {"PAUSED", "RESUME", "QUIT"};
  }
  return {};
}

std::vector<PauseScreen::Label> PauseScreen::buttons(Vec2 viewport) const {
  if (mode_ != Mode::Menu) return {};
  const Box resume = box(viewport, kButtonSize, kResumeY), quit = box(viewport, kButtonSize, kQuitY);
  auto centre = [](const Box& b) { return Vec2{(b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f}; };
  const float s = scaleOf(viewport);
  const Vec2 size{kButtonSize.x * s, kButtonSize.y * s};
  return {{"RESUME", centre(resume), size}, {"QUIT", centre(quit), size}};
}

std::vector<PauseScreen::Label> PauseScreen::controls(Vec2 viewport) const {
  if (!pauseButtonShown()) return {};
  const Box b = pauseBox(viewport);
  return {{kPauseButtonName, {(b.min.x + b.max.x) * 0.5f, (b.min.y + b.max.y) * 0.5f}, b.max - b.min}};
}

// A dark rounded-looking tile with two white bars: the pause sign every phone game uses.
void PauseScreen::drawPauseButton(Vec2 viewport) {
  const Box b = pauseBox(viewport);
  const Vec2 size = b.max - b.min;
  quads_.drawRect(b.min.x, b.min.y, size.x, size.y, {0.10f, 0.06f, 0.18f, 0.55f});
  // On a 150 pixel tile the bars are 24 wide and 72 high, with 21 between them.
  const float barW = size.x * 0.16f, barH = size.y * 0.48f, gap = size.x * 0.14f;
  const float y = b.min.y + (size.y - barH) * 0.5f, cx = b.min.x + size.x * 0.5f;
  quads_.drawRect(std::round(cx - gap * 0.5f - barW), std::round(y), std::round(barW), std::round(barH), Color::white());
  quads_.drawRect(std::round(cx + gap * 0.5f), std::round(y), std::round(barW), std::round(barH), Color::white());
}

void PauseScreen::drawText(const std::string& text, Vec2 viewport, float offsetY, float lineHeight, Color color) {
  const int height = static_cast<int>(std::lround(lineHeight * scaleOf(viewport)));
  const TextureRegion* texture = text_.get(text, height, 0, TextCache::Align::Center);
  if (!texture) return;
  const float w = static_cast<float>(texture->width), h = static_cast<float>(texture->height);
  // A box of no size is just the scaled centre point; the text keeps its texture's own pixel size
  // around it.
  const Box at = box(viewport, {0, 0}, offsetY);
  // Whole pixels, because textured quads in screen mode are sampled with the nearest texel.
  quads_.drawRect(std::round(at.min.x - w * 0.5f), std::round(at.min.y - h * 0.5f), w, h, color, texture);
}

void PauseScreen::draw(Vec2 viewport) {
  if (viewport.x <= 0 || viewport.y <= 0) return;
  if (mode_ == Mode::Hidden && !pauseButtonShown()) return;
  quads_.beginScreen(viewport);
  if (mode_ == Mode::Hidden) {
    drawPauseButton(viewport);
    GlState::enable(GL_BLEND, false);
    return;
  }
  quads_.drawRect(0, 0, viewport.x, viewport.y, kDim);  // the whole window, at any shape
  const Color ink{0.16f, 0.18f, 0.24f, 1};
  if (mode_ == Mode::Paused) {
    drawText("PAUSED", viewport, 120, kTitleHeight * 1.3f, Color::white());
    drawText("TAP TO RESUME", viewport, kHintY, kHintHeight, Color::white());
  } else {
    const Box panel = box(viewport, kPanelSize, 20);
    quads_.drawRect(panel.min.x, panel.min.y, panel.max.x - panel.min.x, panel.max.y - panel.min.y, kPanel);
    drawText("PAUSED", viewport, kTitleY, kTitleHeight, ink);
    for (const auto& [label, y] : {std::pair<const char*, float>{"RESUME", kResumeY}, {"QUIT", kQuitY}}) {
      const Box b = box(viewport, kButtonSize, y);
      quads_.drawRect(b.min.x, b.min.y, b.max.x - b.min.x, b.max.y - b.min.y, kButton);
      drawText(label, viewport, y, kButtonTextHeight, Color::white());
    }
    // Drawn after the dim layer, so that layer does not darken it.
    if (pauseButtonShown()) drawPauseButton(viewport);
  }
  quads_.end();
  GlState::enable(GL_BLEND, false);
}

}  // namespace engine
