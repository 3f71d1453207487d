#pragma once
// Everything one window frame draws, in order: the world through the main camera, the first-run
// hint when it shows, the widget overlays (dialogs among them), the pause screen when it shows,
// then the diagnostics readout. Needs the window's GL context current from init() on.
#include <string>

#include "platform/math/vec3.h"
#include "platform/sdl/diagnostics_overlay.h"
#include "platform/sdl/pause_screen.h"
#include "platform/sdl/scene_drawer.h"
#include "platform/sdl/steer_hint.h"
#include "platform/sdl/text_cache.h"
#include "platform/sdl/ui_drawer.h"

namespace engine {

class World;

class FrameDrawer {
 public:
  FrameDrawer() : scene_(text_), ui_(text_), hint_(text_), pause_(text_), overlay_(text_) {}

  // Builds the shaders and opens the font. A missing font is not fatal: `warning` says so and
  // text is left out; a shader that does not build is (false with `error`).
  bool init(std::string& error, std::string& warning);
  // The window-only simulations for `dt` seconds of game time.
  void simulate(World& world, float dt) { scene_.simulate(world, dt); }
  void draw(World& world, Vec2 viewport);

  SceneDrawer& scene() { return scene_; }
  UiDrawer& ui() { return ui_; }
  SteerHint& hint() { return hint_; }
  PauseScreen& pause() { return pause_; }
  const PauseScreen& pause() const { return pause_; }
  DiagnosticsOverlay& overlay() { return overlay_; }
  TextCache& text() { return text_; }

 private:
  TextCache text_;
  SceneDrawer scene_;
  UiDrawer ui_;
  SteerHint hint_;
  PauseScreen pause_;
  DiagnosticsOverlay overlay_;
};

}  // namespace engine
