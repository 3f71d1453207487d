// The paint-coverage readout: the share of a canvas painted, shown while a canvas is being painted
// and for a moment after, and drawn as a bar with "PAINTED N%" over the world.
#if SD_HAVE_SDL
#include <gtest/gtest.h>

#include "platform/camera/camera.h"
#include "platform/core/world.h"
#include "platform/fx/paint_canvas.h"
#include "platform/sdl/frame_drawer.h"
#include "platform/sdl/paint_readout.h"
#include "support/drawing_required.h"
#include "window/offscreen_window.h"

namespace {

using namespace engine;

// A 2 x 2 wall facing -z at the origin, 32 texels a side.
PaintCanvas* wall(World& world) {
  GameObject* o = world.createObject("Wall");
  auto* c = o->addComponent<PaintCanvas>();
  c->setResolution(32);
  c->setSize({2, 2, 0.1f});
  c->setAxis(CanvasAxis::Z);
  return c;
}

// Paints the left half of the wall (x < 0) in full strength.
void paintLeftHalf(PaintCanvas& c) {
  // The strokes end at x = -0.6 with a reach of 0.62, so the painted edge falls near x = 0.02,
  // about the middle of the wall. Rows 0.1 apart overlap heavily, leaving no gaps between them.
  for (float y = -1.2f; y <= 1.2f; y += 0.1f) c.stamp({-1.6f, y, 0}, {-0.6f, y, 0}, 0.62f, {1, 0, 0, 1}, 1);
}

TEST(PaintReadout, CoverageIsTheShareOfTexelsPainted) {
  World world;
  PaintCanvas* c = wall(world);
  EXPECT_EQ(PaintReadout::coverage(*c), 0.0f);
  paintLeftHalf(*c);
  // One of the 32 texel columns is 1/32, about 0.031 of the wall, so 0.04 lets the edge be off by
  // one column but not two.
  EXPECT_NEAR(PaintReadout::coverage(*c), 0.5f, 0.04f);
  // A reach of 5 covers the whole wall, whose corners are only about 1.41 from its centre. The red
  // half is painted over in blue and must not count twice.
  c->stamp({0, 0, 0}, {0, 0, 0}, 5, {0, 0, 1, 1}, 1);
  EXPECT_EQ(PaintReadout::coverage(*c), 1.0f);
  EXPECT_EQ(PaintReadout::label(0.0f), "PAINTED 0%");
  // 42.9% is cut down to 42, not rounded to 43.
  EXPECT_EQ(PaintReadout::label(0.429f), "PAINTED 42%");
  EXPECT_EQ(PaintReadout::label(1.0f), "PAINTED 100%");
}

TEST(PaintReadout, ShowsWhileACanvasIsPaintedAndAMomentAfter) {
  World world;
  TextCache text;
  PaintReadout readout(text);
  PaintCanvas* c = wall(world);
  readout.update(world, 0);
  EXPECT_FALSE(readout.visible()) << "a canvas nobody paints shows nothing";
  c->stamp({-1, 0, 0}, {-1, 0, 0}, 0.3f, {1, 0, 0, 1}, 1);
  readout.update(world, 0.1);
  EXPECT_TRUE(readout.visible());
  EXPECT_GT(readout.shown(), 0.0f);
  paintLeftHalf(*c);
  readout.update(world, 0.2);
  EXPECT_NEAR(readout.shown(), 0.5f, 0.04f);
  // The hold runs from the last new paint at 0.2. Counted from the first stamp at 0.1, it would
  // have ended 0.09 s before this update.
  readout.update(world, 0.2 + PaintReadout::kHold - 0.01);
  EXPECT_TRUE(readout.visible());
  readout.update(world, 0.2 + PaintReadout::kHold + 0.01);
  EXPECT_FALSE(readout.visible()) << "gone once the painting stops";
  // The readout has already followed this canvas, so it must cope with the canvas being gone.
  // Don't use c after this.
  world.destroy(&c->gameObject());
  world.step(1.0f / 60);
  readout.update(world, 10);
  EXPECT_FALSE(readout.visible());
}

TEST(PaintReadout, TheBarIsDrawnOverTheWorldInProportion) {
  sd_test::OffscreenWindow window;
  if (!window.open()) SD_CANNOT_DRAW("no offscreen GLES window: " << window.error());
  // Declared after the window so that it is destroyed first, while the GL context still exists.
  FrameDrawer drawer;
  std::string error, warning;
  ASSERT_TRUE(drawer.init(error, warning)) << error;
  World world;
  world.createObject("Camera")->addComponent<Camera>()->transform().setPosition({0, 0, -10});
  PaintCanvas* c = wall(world);
  world.step(1.0f / 60);
  drawer.draw(world, window.window().drawableSize());  // seen unpainted
  paintLeftHalf(*c);
  world.step(1.0f / 60);
  drawer.draw(world, window.window().drawableSize());
  ASSERT_TRUE(drawer.readout().visible());
  const int w = sd_test::OffscreenWindow::kWidth, h = sd_test::OffscreenWindow::kHeight;
  // 270/1080 and 480/1920 are both 0.25, so one layout unit is a quarter of a pixel here.
  const float scale = std::min(w / 1080.0f, h / 1920.0f);
  const int barY = static_cast<int>(h * 0.5f - PaintReadout::kBarY * scale - 11 * scale);  // from the top
  const int left = static_cast<int>(w * 0.5f - PaintReadout::kBarWidth * scale * 0.5f);
  const int barW = static_cast<int>(PaintReadout::kBarWidth * scale);
  // A quarter and three quarters along lie well to either side of the fill's end near one half, so
  // the coverage tolerance cannot move it past a sample.
  const auto filled = window.pixel(left + barW / 4, barY), empty = window.pixel(left + barW * 3 / 4, barY);
  EXPECT_GT(filled.g, filled.r + 60) << "the painted half of the bar is green";
  EXPECT_LT(empty.g, filled.g - 60) << "the rest is the dark track";
}

}  // namespace
#endif
