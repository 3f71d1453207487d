#pragma once
// Everything one window frame draws, in order: the world through the main camera, the first-run
// hint when it shows, the widget overlays (dialogs among them), the pause screen when it shows,
// then the diagnostics readout. Needs the window's GL context current from init() on.
#include <string>

#include "platform/fx/palette.h"
#include "platform/math/vec3.h"
#include "platform/sdl/diagnostics_overlay.h"
#include "platform/sdl/drawn_objects.h"
#include "platform/sdl/paint_readout.h"
#include "platform/sdl/pause_screen.h"
#include "platform/sdl/render_quality.h"
#include "platform/sdl/scene_drawer.h"
#include "platform/sdl/steer_hint.h"
#include "platform/sdl/text_cache.h"
#include "platform/sdl/ui_drawer.h"
#include "platform/sdl/world_snapshot.h"

namespace engine {

class World;

class FrameDrawer {
 public:
  // Behind a dialog's backdrop at least this opaque (the end screen's), the world is drawn once
  // without its shadows, rim and labels (they would hardly show through it), then shown from a copy.
  static constexpr float kHidingBackdrop = 0.8f;

  FrameDrawer() : scene_(text_), ui_(text_), hint_(text_), readout_(text_), pause_(text_), overlay_(text_) {}

  // Builds the shaders and opens the font. A missing font is not fatal: `warning` says so and
  // text is left out; a shader that does not build is (false with `error`). On a software
  // renderer (Mesa's llvmpipe or softpipe, SwiftShader), or with SD_RENDER_QUALITY=full, the
  // quality is pinned at full, so tests, pictures and benchmarks draw everything.
  bool init(std::string& error, std::string& warning);
  // The window-only simulations for `dt` seconds of game time.
  void simulate(World& world, float dt) {
    drawn_.collect(world);
    scene_.simulate(drawn_, dt);
  }
  void draw(World& world, Vec2 viewport);
  // A frame took `seconds` of real time from the start of the last: the readout and the quality
  // step hear of it.
  void addFrame(double seconds);

  // The themes the scenes name (the active scene's is drawn; Palette{}: the usual look).
  void setPalette(Palette palette) {
    palette_ = std::move(palette);
    themed_ = nullptr;
  }

  SceneDrawer& scene() { return scene_; }
  UiDrawer& ui() { return ui_; }
  SteerHint& hint() { return hint_; }
  PaintReadout& readout() { return readout_; }
  PauseScreen& pause() { return pause_; }
  const PauseScreen& pause() const { return pause_; }
  DiagnosticsOverlay& overlay() { return overlay_; }
  TextCache& text() { return text_; }
  RenderQuality& quality() { return quality_; }
  // Draw calls and triangles of the last frame, all of it (the readout shows them the frame after).
  const DrawCount& draws() const { return draws_; }

 private:
  TextCache text_;
  DrawnObjects drawn_;  // what the frame draws, listed once for all the drawers
  SceneDrawer scene_;
  UiDrawer ui_;
  SteerHint hint_;
  PaintReadout readout_;
  PauseScreen pause_;
  DiagnosticsOverlay overlay_;
  WorldSnapshot snapshot_;
  bool fromSnapshot_ = false;  // the last frame showed the copy, not the world
  DrawCount draws_;
  RenderQuality quality_;
  Palette palette_;
  const Theme* themed_ = nullptr;  // the palette's theme the scene drawer was given last
};

}  // namespace engine
