// A level's theme as the window draws it: the sky from its horizon to its zenith, and the named
// surfaces in its colours, chosen by the theme the active scene names (read back from a real GLES
// window on SDL's offscreen driver).
#if SD_HAVE_SDL
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "platform/camera/camera.h"
#include "platform/core/scene_source.h"
#include "platform/core/world.h"
#include "platform/fx/material.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/fx/palette.h"
#include "platform/sdl/frame_drawer.h"
#include "support/drawing_required.h"
#include "window/offscreen_window.h"

namespace {

using namespace engine;
using sd_test::OffscreenWindow;

constexpr int kW = OffscreenWindow::kWidth;
constexpr int kH = OffscreenWindow::kHeight;

int byte(float v) { return static_cast<int>(v * 255.0f + 0.5f); }

// A build whose every scene names one theme.
class ThemedSource : public SceneSource {
 public:
  explicit ThemedSource(std::string theme) : theme_(std::move(theme)) {}
  int sceneCount() const override { return 0; }
  std::string sceneName(int) const override { return {}; }
  std::optional<int> findScene(const std::string&) const override { return std::nullopt; }
  TemplateRef prepare(int, std::string& error) override {
    error = "no scenes";
    return nullptr;
  }
  std::string sceneTheme(int) const override { return theme_; }

 private:
  std::string theme_;
};

class LevelTheme : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!window.open()) SD_CANNOT_DRAW("no offscreen GLES window: " << window.error());
    std::string error, warning;
    ASSERT_TRUE(drawer.init(error, warning)) << error;
    GameObject* eye = world.createObject("Camera");
    // Below the land's ground (Scenery::kGroundY), so the sky fills the picture down to its bottom row.
    eye->transform().setPosition({0, -1, -10});
    eye->addComponent<Camera>();
    // An unlit road panel filling the middle of the picture, its material named as a level's is.
    GameObject* o = world.createObject("Road");
    o->transform().setPosition({0, -1, 0});  // in front of the eye
    auto* r = o->addComponent<MeshRenderer>();
    r->setMesh(MeshKind::Box);
    r->setSize({2, 2, 0.1f});
    auto m = std::make_shared<Material>();
    m->setPath("materials/level/road.json");
    m->setColor({0.5f, 0.5f, 0.5f, 1});
    m->setUnlit(true);
    r->setSharedMaterial(m);
  }
  Palette palette() {
    Theme night;
    night.name = "night";
    night.zenith = {0.05f, 0.05f, 0.2f, 1};
    night.horizon = {0.9f, 0.4f, 0.2f, 1};
    night.surfaces = {{"materials/level/road.json", {0.1f, 0.8f, 0.3f, 1}}};
    return Palette({{"day", Theme{}}, {"night", night}}, "day");
  }
  void expectPixel(int x, int y, Color c) {
    const OffscreenWindow::Rgba p = window.pixel(x, y);
    EXPECT_NEAR(p.r, byte(c.r), 2) << x << "," << y;
    EXPECT_NEAR(p.g, byte(c.g), 2) << x << "," << y;
    EXPECT_NEAR(p.b, byte(c.b), 2) << x << "," << y;
  }

  OffscreenWindow window;
  FrameDrawer drawer;
  World world;
};

TEST_F(LevelTheme, TheActiveScenesThemeColoursTheSkyAndItsSurfaces) {
  world.setSceneSource(std::make_shared<ThemedSource>("night"));
  const Palette themes = palette();
  drawer.setPalette(themes);
  world.step(1.0f / 60);
  drawer.draw(world, window.window().drawableSize());
  const Theme& night = themes.theme("night");
  expectPixel(kW / 2, kH / 2, night.surfaces[0].second);  // the road, in the theme's colour
  expectPixel(2, 0, Backdrop::skyAt(kH - 1, kH, night));
  expectPixel(2, kH - 1, Backdrop::skyAt(0, kH, night));
  const OffscreenWindow::Rgba top = window.pixel(2, 0), bottom = window.pixel(2, kH - 1);
  EXPECT_LT(top.r, 40) << "the zenith is the theme's dark blue";
  EXPECT_GT(bottom.r, 180) << "the horizon is the theme's orange";
}

TEST_F(LevelTheme, AScenesWithoutAThemeIsDrawnInTheDefaultAndItsOwnColours) {
  for (const char* theme : {"", "unknown"}) {
    SCOPED_TRACE(theme);
    world.setSceneSource(std::make_shared<ThemedSource>(theme));
    drawer.setPalette(palette());
    world.step(1.0f / 60);
    drawer.draw(world, window.window().drawableSize());
    expectPixel(kW / 2, kH / 2, {0.5f, 0.5f, 0.5f, 1});  // the material's own colour
    expectPixel(2, 0, Backdrop::skyAt(kH - 1, kH));
  }
}

TEST_F(LevelTheme, TheGroundBesideTheTrackIsTheThemesGrass) {
  // Above the land, looking down at it: the bottom row sees the ground near the eye. A white
  // ambient light and a fog far away leave the grass its own colour.
  Camera* camera = world.findAll<Camera>().front();
  camera->transform().setPosition({0, 4, -10});
  camera->transform().setRotation(Quat::fromEuler(35, 0, 0));
  Theme meadow;
  meadow.name = "meadow";
  meadow.ambient = {1, 1, 1, 1};
  meadow.fogStart = 500;
  meadow.fogEnd = 1000;
  meadow.grass = {0.8f, 0.2f, 0.6f, 1};
  world.setSceneSource(std::make_shared<ThemedSource>("meadow"));
  drawer.setPalette(Palette({{"meadow", meadow}}, "meadow"));
  world.step(1.0f / 60);
  drawer.draw(world, window.window().drawableSize());
  expectPixel(2, kH - 1, meadow.grass);
  expectPixel(kW - 3, kH - 1, meadow.grass);
}

}  // namespace
#endif
