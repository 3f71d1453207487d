// What a frame shows, read back from a real GLES 3.0 window on SDL's offscreen driver: shapes in
// their material colours through the main camera, paint layers that follow their canvas, labels,
// particles and the widgets in hierarchy and sorting order.
#if SD_HAVE_SDL
#include <gtest/gtest.h>
#include <GLES3/gl3.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include "platform/camera/camera.h"
#include "platform/camera/camera_system.h"
#include <nlohmann/json.hpp>
#include "support/player_rig.h"
#include "platform/core/world.h"
#include "platform/fx/material.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/fx/paint_canvas.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/png_file.h"
#include "platform/sdl/frame_drawer.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"
#include "window/offscreen_window.h"
#include "support/drawing_required.h"

namespace {

using namespace engine;
using sd_test::OffscreenWindow;

constexpr float kDt = 1.0f / 60.0f;
constexpr int kW = OffscreenWindow::kWidth;
constexpr int kH = OffscreenWindow::kHeight;

int byte(float v) { return static_cast<int>(v * 255.0f + 0.5f); }

class OffscreenDrawing : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!window.open()) SD_CANNOT_DRAW("no offscreen GLES window: " << window.error());
    std::string warning;
    ASSERT_TRUE(drawer.init(error, warning)) << error;
    world.input().setScreenSize(window.window().drawableSize());
  }

  // A camera 10 units in front of the origin, looking at it along +z.
  Camera* camera(int priority = 0, Vec3 at = {0, 0, -10}) {
    GameObject* o = world.createObject("Camera");
    o->transform().setPosition(at);
    auto* c = o->addComponent<Camera>();
    c->setPriority(priority);
    return c;
  }
  MeshRenderer* shape(MeshKind kind, Vec3 at, Color color, bool unlit = false, Vec3 size = {2, 2, 2}) {
    GameObject* o = world.createObject("Shape");
    o->transform().setPosition(at);
    auto* r = o->addComponent<MeshRenderer>();
    r->setMesh(kind);
    r->setSize(size);
    auto m = std::make_shared<Material>();
    m->setColor(color);
    m->setUnlit(unlit);
    r->setSharedMaterial(m);
    return r;
  }
  GameObject* canvas(int sortingOrder = 0) {
    GameObject* o = world.createObject("Canvas");
    o->addComponent<Canvas>()->setSortingOrder(sortingOrder);
    return o;
  }
  // An image `size` canvas units across at `at` canvas units from its parent's centre.
  Image* image(GameObject* parent, Vec2 at, Vec2 size, Color color) {
    GameObject* o = world.createObject("Image", parent);
    o->addComponent<Widget>()->setSize(size);
    o->transform().setLocalPosition({at.x, at.y, 0});
    auto* i = o->addComponent<Image>();
    i->setColor(color);
    return i;
  }
  // Steps a frame (so the widget system lays the canvases out) and draws it; with
  // SD_WINDOW_TEST_SHOTS naming a folder, each test's picture is kept there for a look.
  void frame() {
    world.step(kDt);
    drawer.draw(world, window.window().drawableSize());
    if (const char* dir = std::getenv("SD_WINDOW_TEST_SHOTS")) save(dir);
  }
  void save(const std::string& dir) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    int w = 0, h = 0;
    auto pixels = window.window().readPixels(w, h);
    std::string name = dir + "/" + info->name() + ".png";
    writePngFile(name, w, h, pixels.data(), w * 4);
  }
  OffscreenWindow::Rgba at(int x, int y) { return window.pixel(x, y); }
  OffscreenWindow::Rgba centre() { return at(kW / 2, kH / 2); }
  // The background at a pixel (x, y from the top) once a camera draws: the sky's gradient band.
  bool isSkyAt(int x, int y) {
    const OffscreenWindow::Rgba p = at(x, y);
    const Color c = Backdrop::skyAt(kH - 1 - y, static_cast<float>(kH));
    return std::abs(p.r - byte(c.r)) <= 1 && std::abs(p.g - byte(c.g)) <= 1 && std::abs(p.b - byte(c.b)) <= 1;
  }
  static bool isSky(OffscreenWindow::Rgba p) {
    return std::abs(p.r - byte(SceneDrawer::kSky.r)) <= 1 && std::abs(p.g - byte(SceneDrawer::kSky.g)) <= 1 &&
           std::abs(p.b - byte(SceneDrawer::kSky.b)) <= 1;
  }

  OffscreenWindow window;
  FrameDrawer drawer;
  World world;
  std::string error;
};

TEST_F(OffscreenDrawing, WithoutACameraTheWorldIsOnlySky) {
  shape(MeshKind::Box, {0, 0, 0}, {1, 0, 0, 1});
  frame();
  EXPECT_FALSE(drawer.scene().stats().camera);
  EXPECT_TRUE(isSky(centre()));
  EXPECT_TRUE(isSky(at(0, 0)));
}

TEST_F(OffscreenDrawing, EachShapeIsDrawnInItsMaterialColourLitFromOneSide) {
  camera();
  for (MeshKind kind : {MeshKind::Box, MeshKind::Sphere, MeshKind::Cylinder, MeshKind::Plane}) {
    SCOPED_TRACE(static_cast<int>(kind));
    MeshRenderer* r = shape(kind, {0, 0, 0}, {0.9f, 0.1f, 0.1f, 1});
    if (kind == MeshKind::Plane) r->transform().setEulerAngles({90, 0, 0});  // stood up to face the camera
    frame();
    const auto p = centre();
    EXPECT_GT(p.r, 100);
    EXPECT_LT(p.g, 40);
    EXPECT_LT(p.b, 40);
    EXPECT_LT(p.r, byte(0.9f));  // lit, not flat: shaded below the full colour
    EXPECT_TRUE(isSkyAt(2, 2));
    EXPECT_EQ(drawer.scene().stats().meshes, 1);
    world.destroy(&r->gameObject());
  }
}

// Only a material with a rim (the player's) lights up at its silhouette: near the edge of a dark
// sphere it is brighter than the same sphere without one, and its middle is the same.
TEST_F(OffscreenDrawing, ARimLightsTheSilhouetteOfItsMaterialOnly) {
  camera();
  MeshRenderer* ball = shape(MeshKind::Sphere, {0, 0, 0}, {0.2f, 0.2f, 0.3f, 1}, false, {4, 4, 4});
  frame();
  // The sphere spans about 0.2 of the window's height from the centre; a pixel just inside its edge.
  int edgeX = kW / 2;
  while (edgeX + 1 < kW && !isSkyAt(edgeX + 1, kH / 2)) ++edgeX;
  edgeX -= 2;
  const auto plainEdge = at(edgeX, kH / 2), plainMiddle = centre();
  auto rimmed = std::make_shared<Material>(*ball->sharedMaterial());
  rimmed->setRim(0.45f);
  ball->setSharedMaterial(rimmed);
  frame();
  const auto rimEdge = at(edgeX, kH / 2), rimMiddle = centre();
  EXPECT_GT(rimEdge.r, plainEdge.r + 40) << "the rim lights the silhouette";
  EXPECT_NEAR(rimMiddle.r, plainMiddle.r, 3) << "but not the middle facing the eye";
}

TEST_F(OffscreenDrawing, AnUnlitMaterialShowsItsExactColourAndATintedInstanceWinsOverTheAsset) {
  camera();
  MeshRenderer* r = shape(MeshKind::Box, {0, 0, 0}, {0.2f, 0.6f, 0.4f, 1}, true);
  frame();
  auto p = centre();
  EXPECT_NEAR(p.r, byte(0.2f), 1);
  EXPECT_NEAR(p.g, byte(0.6f), 1);
  EXPECT_NEAR(p.b, byte(0.4f), 1);
  r->material()->setColor({0, 0, 1, 1});  // the renderer's own copy
  frame();
  p = centre();
  EXPECT_EQ(p.r, 0);
  EXPECT_EQ(p.b, 255);
}

TEST_F(OffscreenDrawing, InactiveAndDisabledRenderersAreNotDrawn) {
  camera();
  MeshRenderer* r = shape(MeshKind::Box, {0, 0, 0}, {1, 0, 0, 1});
  r->setEnabled(false);
  frame();
  EXPECT_TRUE(isSkyAt(kW / 2, kH / 2));
  r->setEnabled(true);
  r->gameObject().setActive(false);
  frame();
  EXPECT_TRUE(isSkyAt(kW / 2, kH / 2));
  EXPECT_EQ(drawer.scene().stats().meshes, 0);
}

TEST_F(OffscreenDrawing, TheCameraOfHighestPriorityGivesTheView) {
  camera(0);
  camera(5, {100, 0, -10});
  shape(MeshKind::Box, {0, 0, 0}, {1, 0, 0, 1}, true);
  shape(MeshKind::Box, {100, 0, 0}, {0, 1, 0, 1}, true);
  frame();
  EXPECT_EQ(centre().g, 255);
  EXPECT_EQ(centre().r, 0);
}

TEST_F(OffscreenDrawing, ASeeThroughShapeShowsWhatIsBehindIt) {
  camera();
  shape(MeshKind::Box, {0, 0, 5}, {1, 0, 0, 1}, true);
  shape(MeshKind::Box, {0, 0, 0}, {0, 0, 1, 0.5f}, true);
  frame();
  const auto p = centre();
  EXPECT_NEAR(p.r, 128, 2);
  EXPECT_NEAR(p.b, 128, 2);
}

TEST_F(OffscreenDrawing, PaintOnACanvasIsUploadedAgainOnlyWhenItsVersionChanges) {
  camera();
  MeshRenderer* wall = shape(MeshKind::Box, {0, 0, 0}, {1, 1, 1, 1}, true, {6, 6, 0.2f});
  auto* paint = wall->gameObject().addComponent<PaintCanvas>();
  paint->setSize({6, 6, 0.2f});
  paint->setResolution(32);
  frame();
  EXPECT_EQ(drawer.scene().stats().canvasUploads, 1);
  EXPECT_EQ(centre().g, 255);  // nothing painted: the wall shows through

  paint->stamp({0, 0, 0}, {0, 0, 0}, 1.0f, {1, 0, 0, 1}, 1);
  frame();
  EXPECT_EQ(drawer.scene().stats().canvasUploads, 1);
  EXPECT_GT(centre().r, 240);
  EXPECT_LT(centre().g, 20);
  EXPECT_EQ(at(kW / 2, kH / 2 - 100).g, 255) << "paint stays where it was laid";

  frame();
  EXPECT_EQ(drawer.scene().stats().canvasUploads, 0);
  EXPECT_EQ(drawer.scene().stats().canvases, 1);
  paint->stamp({0, 0, 0}, {0, 0, 0}, 1.0f, {0, 0, 1, 1}, 1);
  frame();
  EXPECT_EQ(drawer.scene().stats().canvasUploads, 1);
  EXPECT_GT(centre().b, 240);
}

TEST_F(OffscreenDrawing, LabelsAndParticlesAreDrawnInTheWorld) {
  camera();
  GameObject* label = world.createObject("Label");
  auto* text = label->addComponent<TextMesh>();
  text->setText("+25");
  text->setFontSize(3);
  text->setColor({1, 0, 0, 1});
  GameObject* fx = world.createObject("Splash");
  fx->transform().setPosition({0, -3, 0});
  auto* particles = fx->addComponent<ParticleSystem>();
  frame();
  drawer.simulate(world, 0.2f);
  frame();
  EXPECT_EQ(drawer.scene().stats().labels, 1);
  EXPECT_GT(drawer.scene().stats().particles, 0);
  EXPECT_TRUE(particles->isPlaying());
  int red = 0;
  for (int x = kW / 4; x < kW * 3 / 4; ++x)
    if (auto p = at(x, kH / 2); p.r > 200 && p.g < 80) ++red;
  EXPECT_GT(red, 5) << "the label's glyphs cross the middle row";
}

TEST_F(OffscreenDrawing, ImagesFillFromTheLeftEdgeAndTakeTheirMaterialsColour) {
  GameObject* root = canvas();
  Image* left = image(root, {0, 400}, {800, 300}, {0, 1, 0, 1});
  left->setFillAmount(0.5f);
  Image* grey = image(root, {0, -400}, {800, 300}, {1, 1, 1, 1});
  auto mat = std::make_shared<Material>();
  mat->setColor({0.5f, 0.5f, 0.5f, 1});
  grey->setMaterial(mat);
  frame();
  // The canvas is 1080 x 1920 units on a 270 x 480 window: a quarter pixel per unit.
  const int upper = kH / 2 - 100, lower = kH / 2 + 100;
  EXPECT_EQ(at(kW / 2 - 40, upper).g, 255);
  EXPECT_EQ(at(kW / 2 - 40, upper).r, 0);
  EXPECT_TRUE(isSky(at(kW / 2 + 40, upper))) << "the unfilled half";
  EXPECT_NEAR(at(kW / 2, lower).r, 128, 1);
  EXPECT_EQ(drawer.ui().stats().images, 2);
}

TEST_F(OffscreenDrawing, LaterObjectsAndHigherCanvasesAreDrawnOnTop) {
  GameObject* high = canvas(5);
  GameObject* low = canvas(0);
  Image* back = image(low, {0, 0}, {400, 400}, {1, 0, 0, 1});
  image(&back->gameObject(), {0, 0}, {200, 200}, {0, 1, 0, 1});  // a child comes after its parent
  image(high, {300, 0}, {400, 400}, {0, 0, 1, 1});                // a higher canvas over both
  frame();
  EXPECT_EQ(centre().g, 255);
  EXPECT_EQ(at(kW / 2 - 40, kH / 2).r, 255);
  EXPECT_EQ(at(kW / 2 + 40, kH / 2).b, 255) << "sorting order beats creation order";
}

TEST_F(OffscreenDrawing, AButtonThatCannotBeClickedLooksDimmed) {
  GameObject* root = canvas();
  Image* face = image(root, {0, 0}, {600, 300}, {1, 1, 1, 1});
  auto* button = face->gameObject().addComponent<Button>();
  frame();
  EXPECT_EQ(centre().r, 255);
  button->setInteractable(false);
  frame();
  const auto p = centre();
  EXPECT_LT(p.r, 230);
  EXPECT_GT(p.r, 150);
}

TEST_F(OffscreenDrawing, ScreenTextIsDrawnInItsRectangleAndColour) {
  GameObject* root = canvas();
  Image* panel = image(root, {0, 0}, {1000, 300}, {1, 1, 1, 1});
  GameObject* label = world.createObject("Label", &panel->gameObject());
  label->addComponent<Widget>()->setSize({1000, 300});
  auto* text = label->addComponent<Text>();
  text->setText("TAP TO START");
  text->setFontSize(120);
  text->setColor({0, 0, 0, 1});
  frame();
  if (!drawer.text().ready()) SD_CANNOT_DRAW("no font on this machine");
  int dark = 0;
  for (int x = 0; x < kW; ++x)
    if (at(x, kH / 2).r < 60) ++dark;
  EXPECT_GT(dark, 10);
  EXPECT_TRUE(isSky(at(kW / 2, kH / 2 - 60))) << "nothing outside the panel";
  EXPECT_EQ(drawer.ui().stats().texts, 1);
}

// A label on the face of a thin see-through gate, seen from a camera above and behind as the run
// camera is: its upper half leans into the gate's face unless it is drawn clear of it.
TEST_F(OffscreenDrawing, ALabelOnItsOwnShapeIsDrawnWhole) {
  Camera* cam = camera(0, {0, 6, -9});
  cam->transform().setEulerAngles({30, 0, 0});
  shape(MeshKind::Box, {0, 1.5f, 0}, {0.2f, 0.3f, 0.9f, 1}, true, {3.6f, 3, 0.1f});
  GameObject* o = world.createObject("Amount");
  o->transform().setPosition({0, 2.3f, -0.1f});
  auto* label = o->addComponent<TextMesh>();
  label->setText("+10");
  label->setFontSize(0.8f);
  label->setColor({1, 1, 1, 1});
  frame();
  if (!drawer.text().ready()) SD_CANNOT_DRAW("no font on this machine");
  const Vec3 c = world.system<CameraSystem>().worldToScreenPoint(o->transform().position());
  const int centreRow = kH - static_cast<int>(c.y);
  int w = 0, h = 0;
  const std::vector<std::uint8_t> pixels = window.window().readPixels(w, h);  // top row first
  int above = 0, below = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
      if (p[0] > 200 && p[1] > 200 && p[2] > 200) ++(y < centreRow ? above : below);
    }
  ASSERT_GT(below, 20) << "the label is drawn";
  EXPECT_GT(above, below / 2) << "the label's upper half is not hidden by the gate it is written on";
}

// However large its font or near its object, a world label is no taller on screen than its share
// of the window, and one passing the camera fades out instead of filling the screen.
TEST_F(OffscreenDrawing, ALabelStaysSmallOnScreenAndFadesNearTheEye) {
  camera();
  GameObject* o = world.createObject("Label");
  auto* label = o->addComponent<TextMesh>();
  label->setText("%10");
  label->setFontSize(3);  // 3 units tall: a quarter of the window at 10 units
  label->setColor({1, 0, 0, 1});
  struct Case {
    float away;  // units from the eye
    int labels;  // drawn
  };
  int fullRed = 0;
  for (const Case& c : {Case{10, 1}, Case{30, 1}, Case{5.25f, 1}, Case{3, 0}}) {
    SCOPED_TRACE("label " + std::to_string(c.away) + " units away");
    o->transform().setPosition({0, 0, -10 + c.away});
    frame();
    if (!drawer.text().ready()) GTEST_SKIP() << "no font on this machine";
    EXPECT_EQ(drawer.scene().stats().labels, c.labels);
    int w = 0, h = 0;
    const std::vector<std::uint8_t> pixels = window.window().readPixels(w, h);
    int rows = 0, red = 0;  // rows the glyphs reach; the strongest red over the sky
    for (int y = 0; y < h; ++y) {
      bool any = false;
      for (int x = 0; x < w; ++x) {
        const std::uint8_t* p = &pixels[(static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4];
        red = std::max(red, p[0] - p[1]);
        any = any || p[0] - p[1] > 60;
      }
      rows += any ? 1 : 0;
    }
    EXPECT_LE(rows, static_cast<int>(SceneDrawer::kLabelMaxScreenShare * kH) + 1);
    if (c.away == 10) fullRed = red;
    if (c.away == 10 || c.away == 30) {
      EXPECT_GT(rows, kH / 40) << "drawn at its largest";
    }
    if (c.away == 5.25f) {
      EXPECT_GT(red, 60) << "still drawn";
      EXPECT_LT(red, fullRed - 40) << "half faded";
    }
  }
}

// Software GL (CI, the tests, the benchmarks) draws at full quality however slow its frames are.
TEST_F(OffscreenDrawing, OnSoftwareGlTheQualityStaysFull) {
  const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  if (!renderer || std::string(renderer).find("llvmpipe") == std::string::npos) GTEST_SKIP() << "not llvmpipe";
  EXPECT_TRUE(drawer.quality().pinned());
  for (int i = 0; i < 600; ++i) drawer.addFrame(0.1);
  EXPECT_EQ(drawer.quality().level(), RenderQuality::Level::Full);
}

// Behind a dialog's backdrop that hides the world (the end screen's 85% navy) the world is drawn
// at less cost: no labels (nor shadows or rim); behind a lighter one it is drawn whole.
TEST_F(OffscreenDrawing, ADialogThatHidesTheWorldSparesItsLabels) {
  camera();
  GameObject* o = world.createObject("Label");
  o->addComponent<TextMesh>()->setText("x1.2");
  Image* backdrop = image(canvas(), {0, 0}, {1080, 1920}, {0.05f, 0.1f, 0.2f, 0.85f});
  for (float alpha : {0.85f, 0.5f}) {
    SCOPED_TRACE(alpha);
    backdrop->setColor({0.05f, 0.1f, 0.2f, alpha});
    frame();
    frame();  // the widgets of the frame before decide
    if (!drawer.text().ready()) GTEST_SKIP() << "no font on this machine";
    EXPECT_EQ(drawer.scene().stats().labels, alpha >= FrameDrawer::kHidingBackdrop ? 0 : 1);
  }
}

// Behind the end screen's backdrop the world is drawn once and then shown from a copy: what changes
// behind it meanwhile does not show (nor costs a drawing), and once the dialog closes the world is
// drawn as it is again.
TEST_F(OffscreenDrawing, ADialogThatHidesTheWorldShowsItFromACopy) {
  camera();
  MeshRenderer* box = shape(MeshKind::Box, {0, 0, 0}, {1, 0, 0, 1}, true);
  Image* backdrop = image(canvas(), {0, 0}, {1080, 1920}, {0.05f, 0.1f, 0.2f, 0.85f});
  frame();
  frame();  // the backdrop found the frame before: the world drawn without its extras, and copied
  const OffscreenWindow::Rgba red = window.pixel(kW / 2, kH / 2);  // the red box through the backdrop
  auto material = std::make_shared<Material>();
  material->setColor({0, 0, 1, 1});
  material->setUnlit(true);
  box->setSharedMaterial(material);
  for (int i = 0; i < 3; ++i) {
    frame();
    const OffscreenWindow::Rgba p = window.pixel(kW / 2, kH / 2);
    EXPECT_EQ(p.r, red.r);
    EXPECT_EQ(p.b, red.b);
    EXPECT_EQ(drawer.draws().calls, 2) << "the copy and the backdrop";
  }
  backdrop->setColor({0.05f, 0.1f, 0.2f, 0.5f});
  frame();  // not the copy, bare, for a frame: the world as it is at once
  const OffscreenWindow::Rgba blue = window.pixel(kW / 2, kH / 2);
  EXPECT_GT(blue.b, red.b + 40) << "the world drawn again, the box blue";
  EXPECT_LT(blue.r, red.r) << "and no longer red";
}

// A label that yields (the high-score marker's) is left out while it overlaps another label, and
// drawn again once it is clear.
TEST_F(OffscreenDrawing, AYieldingLabelIsNotDrawnOverAnotherLabel) {
  camera();
  auto label = [&](Vec3 at, bool yields) {
    GameObject* o = world.createObject("Label");
    o->transform().setPosition(at);
    auto* t = o->addComponent<TextMesh>();
    t->setText("13");
    t->setFontSize(1);
    t->setYields(yields);
    return o;
  };
  label({0, 0, 0}, false);
  GameObject* marker = label({0.3f, 0.2f, -2}, true);
  frame();
  if (!drawer.text().ready()) SD_CANNOT_DRAW("no font on this machine");
  EXPECT_EQ(drawer.scene().stats().labels, 1) << "nearer and over the number: left out";
  marker->transform().setPosition({0.3f, 0.2f, 2});
  frame();
  EXPECT_EQ(drawer.scene().stats().labels, 1) << "farther and under it: left out too";
  marker->transform().setPosition({0, 3, 0});
  frame();
  EXPECT_EQ(drawer.scene().stats().labels, 2) << "clear of it: drawn";
}

// The first-run hint sits under every overlay: a dialog's opaque backdrop hides the hand and
// "DRAG TO STEER" whole.
TEST_F(OffscreenDrawing, TheSteerHintIsDrawnUnderADialog) {
  drawer.hint().setVisible(true);
  image(canvas(10), {0, 0}, {1080, 1920}, {0.1f, 0.2f, 0.3f, 1});
  frame();
  if (!drawer.text().ready()) GTEST_SKIP() << "no font on this machine";
  int w = 0, h = 0;
  const std::vector<std::uint8_t> pixels = window.window().readPixels(w, h);
  ASSERT_EQ(pixels.size(), static_cast<std::size_t>(w) * h * 4);
  for (std::size_t i = 0; i < pixels.size(); i += 4)
    ASSERT_TRUE(std::abs(pixels[i] - byte(0.1f)) <= 1 && std::abs(pixels[i + 1] - byte(0.2f)) <= 1 &&
                std::abs(pixels[i + 2] - byte(0.3f)) <= 1)
        << "the hint shows through the dialog at pixel " << i / 4 << ": " << int{pixels[i]} << " " << int{pixels[i + 1]} << " "
        << int{pixels[i + 2]};
}

// A dialog's backdrop (the whole canvas) covers a landscape window to its corners, not only the
// canvas column in the middle.
TEST(OffscreenLandscape, ABackdropCoversEveryCornerOfAWideWindow) {
  OffscreenWindow wide(480, 270);
  if (!wide.open()) SD_CANNOT_DRAW("no offscreen GLES window: " << wide.error());
  FrameDrawer drawer;
  std::string error, warning;
  ASSERT_TRUE(drawer.init(error, warning)) << error;
  World world;
  world.input().setScreenSize(wide.window().drawableSize());
  GameObject* root = world.createObject("Canvas");
  root->addComponent<Canvas>();
  GameObject* dim = world.createObject("Dim", root);
  dim->addComponent<Widget>()->setSize({1080, 1920});
  dim->addComponent<Image>()->setColor({0.1f, 0.1f, 0.1f, 1});
  world.step(kDt);
  drawer.draw(world, wide.window().drawableSize());
  for (auto [x, y] : {std::pair{0, 0}, {479, 0}, {0, 269}, {479, 269}, {240, 135}}) {
    const auto p = wide.pixel(x, y);
    EXPECT_LT(p.r, 40) << x << "," << y;
    EXPECT_LT(p.b, 40) << x << "," << y;
  }
}

// The frame-rate readout sits where no control of the HUD or the end screen is.
TEST_F(OffscreenDrawing, TheFrameRateOverlayCoversNoControl) {
  drawer.overlay().setVisible(true);
  drawer.overlay().addFrame(1.0 / 60);
  frame();
  if (!drawer.text().ready()) SD_CANNOT_DRAW("no font on this machine");
  const DiagnosticsOverlay::Area a = drawer.overlay().lastArea();
  ASSERT_GT(a.width, 0);
  const float scale = Canvas::scaleFor({static_cast<float>(kW), static_cast<float>(kH)});
  for (const char* prefab : {"prefabs/ui/hud.json", "prefabs/ui/end_screen.json"}) {
    std::ifstream in(sd_test::assetRoot() + "/" + prefab);
    const nlohmann::json root = nlohmann::json::parse(in)["prefab"];
    // Every button's rectangle on this window, from the positions of it and its parents.
    std::function<void(const nlohmann::json&, float, float)> walk = [&](const nlohmann::json& o, float px, float py) {
      const float x = px + (o.contains("position") ? o["position"][0].get<float>() : 0.0f);
      const float y = py + (o.contains("position") ? o["position"][1].get<float>() : 0.0f);
      bool button = false;
      float w = 0, h = 0;
      for (const auto& c : o.value("components", nlohmann::json::array())) {
        if (c["type"] == "Button") button = true;
        if (c["type"] == "Widget") w = c["size"][0].get<float>(), h = c["size"][1].get<float>();
      }
      if (button) {
        const float left = kW / 2.0f + (x - w / 2) * scale, right = kW / 2.0f + (x + w / 2) * scale;
        const float bottom = kH / 2.0f + (y - h / 2) * scale, top = kH / 2.0f + (y + h / 2) * scale;
        const bool overlaps = left < a.x + a.width && a.x < right && bottom < a.y + a.height && a.y < top;
        EXPECT_FALSE(overlaps) << prefab << ": " << o.value("name", "?");
      }
      for (const auto& child : o.value("children", nlohmann::json::array())) walk(child, x, y);
    };
    walk(root, 0, 0);
  }
}

}  // namespace
#endif
