// A gate pair of the project's prefabs drawn from behind and above, as the run camera sees it:
// the floating "+1.0" a bullet hit leaves must not show through or over the gates' own labels.
#if SD_HAVE_SDL
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/camera/camera.h"
#include "platform/core/world.h"
#include "platform/fx/png_file.h"
#include "platform/sdl/frame_drawer.h"
#include "platform/ui/text_mesh.h"
#include "support/track_stage.h"
#include "window/offscreen_window.h"
#include "support/drawing_required.h"

namespace {

using namespace engine;
using sd_test::OffscreenWindow;

class GateLabels : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!window.open()) SD_CANNOT_DRAW("no offscreen GLES window: " << window.error());
    std::string warning;
    ASSERT_TRUE(drawer.init(error, warning)) << error;
    stage.world().input().setScreenSize(window.window().drawableSize());
    GameObject* eye = stage.world().createObject("Camera");
    eye->transform().setPosition({0, 6, -10});
    eye->transform().setEulerAngles({22, 0, 0});
    eye->addComponent<Camera>();
    stage.spawn("prefabs/combat/gate_pair.json", {0, 0, 0});
  }
  std::vector<std::uint8_t> frame(const std::string& name) {
    stage.step();
    drawer.draw(stage.world(), window.window().drawableSize());
    int w = 0, h = 0;
    std::vector<std::uint8_t> pixels = window.window().readPixels(w, h);
    if (const char* dir = std::getenv("SD_WINDOW_TEST_SHOTS")) writePngFile(std::string(dir) + "/" + name + ".png", w, h, pixels.data(), w * 4);
    return pixels;
  }

  OffscreenWindow window;
  FrameDrawer drawer;
  sd_test::TrackStage stage;
  std::string error;
};

// The rows holding the gates' labels are the same pixel for pixel with a hit's "+1.0" floating at
// any of the places a hit puts it (up to a unit to either side, 1.5 to 2 units up, in the gates'
// plane), and the "+1.0" itself is drawn above them.
TEST_F(GateLabels, AHitsFloatingTextLeavesTheGateLabelsAlone) {
  const std::vector<std::uint8_t> plain = frame("gate_plain");
  if (!drawer.text().ready()) SD_CANNOT_DRAW("no font on this machine");
  const int gateLabels = drawer.scene().stats().labels;
  ASSERT_EQ(gateLabels, 4) << "two values and two skill names";
  // The label rows: from the first to the last row whose white glyph pixels spread wider than a
  // post's lit top, in the picture without the floating text.
  const int w = OffscreenWindow::kWidth, h = OffscreenWindow::kHeight;
  auto white = [&](const std::vector<std::uint8_t>& p, int x, int y) {
    const std::uint8_t* q = &p[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
    return q[0] > 215 && q[1] > 215 && q[2] > 215;
  };
  int top = h, bottom = -1;
  for (int y = 0; y < h; ++y) {
    int first = w, last = -1;
    for (int x = 0; x < w; ++x)
      if (white(plain, x, y)) {
        first = std::min(first, x);
        last = std::max(last, x);
      }
    if (last - first > w / 10) {
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  }
  ASSERT_LT(top, bottom) << "the gate labels are drawn";

  for (float sideways : {-1.0f, 0.0f, 1.0f})
    for (float up : {1.5f, 2.0f}) {
      SCOPED_TRACE("floating text at x " + std::to_string(sideways) + ", y " + std::to_string(up));
      TemplateRef text = stage.prefab("prefabs/combat/floating_text.json");
      ASSERT_TRUE(text);
      GameObject* floating = stage.world().instantiate(*text, Vec3{-2 + sideways, up, 0}, Quat::identity(), nullptr);
      const std::vector<std::uint8_t> hit = frame("gate_hit");
      EXPECT_EQ(drawer.scene().stats().labels, gateLabels + 1) << "the floating text is drawn, clear of the others";
      int changed = 0, above = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
          const bool differs = plain[i] != hit[i] || plain[i + 1] != hit[i + 1] || plain[i + 2] != hit[i + 2];
          if (differs && y >= top && y <= bottom) ++changed;
          if (y < top && white(hit, x, y)) ++above;
        }
      EXPECT_EQ(changed, 0) << "pixels of the gates' label rows changed";
      EXPECT_GT(above, 10) << "the floating text shows above the labels";
      stage.world().destroy(floating);
      stage.step();
    }
}

}  // namespace
#endif
