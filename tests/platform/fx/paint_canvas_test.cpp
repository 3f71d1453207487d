// Painting: spheres stamp their colour onto the canvases they reach, once per frame, where they
// pass and nowhere else; canvases map world points to texels and save as PNG.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/core/world.h"
#include "platform/fx/paint_canvas.h"
#include "platform/fx/paint_sphere.h"
#include "platform/fx/paint_system.h"

#include "support/png_picture.h"

namespace {

using namespace engine;

constexpr float kDt = 1.0f / 60.0f;
const Color kRed{1, 0, 0, 1};
const Color kBlue{0, 0, 1, 1};

void expectColorNear(Color actual, Color expected, float tolerance = 1e-4f) {
  EXPECT_NEAR(actual.r, expected.r, tolerance);
  EXPECT_NEAR(actual.g, expected.g, tolerance);
  EXPECT_NEAR(actual.b, expected.b, tolerance);
  EXPECT_NEAR(actual.a, expected.a, tolerance);
}

// A wall standing along the track at x = 5: 20 long in z (0..20), 2 tall (0..2), 0.2 thick.
class PaintScene : public ::testing::Test {
 protected:
  void SetUp() override {
    wall = world.createObject("Wall");
    wall->transform().setPosition({5, 1, 10});
    wall->transform().setLocalScale({0.2f, 2, 20});
    canvas = wall->addComponent<PaintCanvas>();
    canvas->setResolution(128);
    brush = world.createObject("Brush");
    brush->transform().setPosition({4.8f, 1, 2});
    sphere = brush->addComponent<PaintSphere>();
    sphere->setRadius(0.3f);
    sphere->setColor(kRed);
    sphere->setOpacity(1);
  }
  // The colour at a point of the wall's face (x does not matter).

 public:
  Color at(float z, float y) { return canvas->colorAt({4.9f, y, z}).value(); }
  void moveAlongZ(float toZ, float perFrame) {
    Vec3 p = brush->transform().position();
    while (p.z < toZ) {
      p.z = std::min(toZ, p.z + perFrame);
      brush->transform().setPosition(p);
      world.step(kDt);
    }
  }

  World world;
  GameObject* wall = nullptr;
  PaintCanvas* canvas = nullptr;
  GameObject* brush = nullptr;
  PaintSphere* sphere = nullptr;
};

TEST_F(PaintScene, ASphereMovedAlongTheWallLeavesItsColourWhereItPassedAndNowhereElse) {
  world.step(kDt);
  moveAlongZ(12, 0.05f);
  for (float z : {2.0f, 4.5f, 7.0f, 9.5f, 12.0f}) expectColorNear(at(z, 1), kRed);
  for (float z : {1.2f, 13.0f, 19.0f}) expectColorNear(at(z, 1), Color::clear());
  expectColorNear(at(7, 1.6f), Color::clear());  // above the stroke
  expectColorNear(at(7, 0.3f), Color::clear());  // below it
}

TEST_F(PaintScene, AFastSphereLeavesNoGapsBetweenFrames) {
  world.step(kDt);
  moveAlongZ(10, 1.0f);  // more than three radii a frame
  for (float z = 2.0f; z <= 10.0f; z += 0.25f) expectColorNear(at(z, 1), kRed);
}

TEST_F(PaintScene, EachFrameBlendsTheColourWithTheOpacityOverWhatIsThere) {
  const float left100 = std::pow(0.98f, 100.0f);  // share of the white left after 100 stamps
  struct Case {
    float opacity;
    int frames;
    Color expected;  // red over opaque white
  };
  const Case cases[] = {
      {1.0f, 1, {1, 0, 0, 1}},
      {0.5f, 1, {1, 0.5f, 0.5f, 1}},
      {0.5f, 2, {1, 0.25f, 0.25f, 1}},
      {0.02f, 1, {1, 0.98f, 0.98f, 1}},
      {0.02f, 100, {1, left100, left100, 1}},  // faint strokes add up
      {0.0f, 3, {1, 1, 1, 1}},
      {1.5f, 1, {1, 0, 0, 1}},  // opacity past 1 counts as 1
  };
  for (const Case& c : cases) {
    canvas->setBaseColor(Color::white());
    sphere->setOpacity(c.opacity);
    for (int i = 0; i < c.frames; ++i) world.step(kDt);
    SCOPED_TRACE(testing::Message() << "opacity " << c.opacity << " x" << c.frames);
    expectColorNear(at(2, 1), c.expected);
  }
}

TEST_F(PaintScene, TransparentPaintOverAnEmptyCanvasKeepsItsCoverageInAlpha) {
  sphere->setOpacity(0.5f);
  sphere->setColor(kBlue);
  world.step(kDt);
  expectColorNear(at(2, 1), {0, 0, 1, 0.5f});
  sphere->setColor(kRed);
  world.step(kDt);
  // Red at 0.5 over half-covered blue: coverage 0.75, colour two thirds red.
  expectColorNear(at(2, 1), {2.0f / 3.0f, 0, 1.0f / 3.0f, 0.75f});
}

TEST_F(PaintScene, TheStampFadesTowardsTheEdgeOfTheRadius) {
  world.step(kDt);
  EXPECT_NEAR(at(2, 1).a, 1, 1e-4f);          // centre
  EXPECT_NEAR(at(2, 1.15f).a, 1, 1e-4f);      // inside the hard core (0.21)
  const float edge = at(2, 1.26f).a;          // between the core and the rim
  EXPECT_GT(edge, 0.05f);
  EXPECT_LT(edge, 0.95f);
  EXPECT_EQ(at(2, 1.35f).a, 0);               // beyond the radius
}

TEST_F(PaintScene, NothingPaintsWhileTheSphereOrCanvasIsSwitchedOff) {
  struct Case {
    const char* what;
    std::function<void(PaintScene&)> off;
  };
  const Case cases[] = {
      {"sphere object inactive", [](PaintScene& s) { s.brush->setActive(false); }},
      {"sphere disabled", [](PaintScene& s) { s.sphere->setEnabled(false); }},
      {"canvas object inactive", [](PaintScene& s) { s.wall->setActive(false); }},
      {"canvas disabled", [](PaintScene& s) { s.canvas->setEnabled(false); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    brush->setActive(true);
    sphere->setEnabled(true);
    wall->setActive(true);
    canvas->setEnabled(true);
    canvas->clear();
    c.off(*this);
    const std::uint64_t before = canvas->version();
    moveAlongZ(brush->transform().position().z + 2, 0.1f);
    EXPECT_EQ(canvas->version(), before);
    EXPECT_EQ(world.system<PaintSystem>().lastStampCount(), 0);
    expectColorNear(at(brush->transform().position().z, 1), Color::clear());
  }
}

TEST_F(PaintScene, ASphereSwitchedBackOnElsewhereDoesNotPaintTheWayBetween) {
  world.step(kDt);
  brush->setActive(false);
  brush->transform().setPosition({4.8f, 1, 8});
  world.step(kDt);
  brush->setActive(true);
  world.step(kDt);
  expectColorNear(at(2, 1), kRed);
  expectColorNear(at(8, 1), kRed);
  expectColorNear(at(5, 1), Color::clear());
}

TEST_F(PaintScene, OnlyASphereThatReachesTheFaceMarksIt) {
  struct Case {
    float x;         // the sphere centre's x; the face is at 4.9, the wall's middle at 5
    bool paints;
  };
  const Case cases[] = {{4.8f, true}, {4.61f, true}, {4.59f, false}, {5.0f, true}, {5.39f, true}, {5.41f, false}};
  for (const Case& c : cases) {
    canvas->clear();
    brush->transform().setPosition({c.x, 1, 6});
    sphere->setEnabled(false);  // forget the last stamp so each case is a still sphere
    sphere->setEnabled(true);
    world.step(kDt);
    EXPECT_EQ(at(6, 1).a > 0, c.paints) << c.x;
  }
}

TEST_F(PaintScene, VersionChangesOnlyWhenTexelsChange) {
  const std::uint64_t start = canvas->version();
  brush->transform().setPosition({3, 1, 2});  // off the wall
  world.step(kDt);
  EXPECT_EQ(canvas->version(), start);
  brush->transform().setPosition({4.8f, 1, 2});
  sphere->setEnabled(false);
  sphere->setEnabled(true);
  world.step(kDt);
  EXPECT_EQ(canvas->version(), start + 1);
  EXPECT_EQ(world.system<PaintSystem>().lastStampCount(), 1);
}

TEST_F(PaintScene, OneSpherePaintsEveryCanvasItOverlaps) {
  GameObject* second = world.createObject("Wall2");
  second->transform().setPosition({4.6f, 1, 10});
  second->transform().setLocalScale({0.2f, 2, 20});
  auto* other = second->addComponent<PaintCanvas>();
  other->setResolution(64);
  brush->transform().setPosition({4.7f, 1, 2});
  world.step(kDt);
  expectColorNear(canvas->colorAt({4.9f, 1, 2}).value(), kRed);
  expectColorNear(other->colorAt({4.7f, 1, 2}).value(), kRed);
  EXPECT_EQ(world.system<PaintSystem>().lastStampCount(), 2);
}

TEST(PaintCanvas, WorldPointsMapToTextureCoordinatesByTheFaceNormal) {
  struct Case {
    const char* what;
    Vec3 position, scale, eulerY;
    Vec3 point;
    float u, v;
  };
  const Case cases[] = {
      // Along the track: u follows +z, v follows +y.
      {"wall along the track", {5, 1, 10}, {0.2f, 2, 20}, {}, {5, 1.5f, 15}, 0.75f, 0.75f},
      // Across the track (thin in z): u follows +x, v follows +y.
      {"wall across the track", {0, 1, 30}, {4, 2, 0.2f}, {}, {-1, 0.5f, 30}, 0.25f, 0.25f},
      // Floor (thin in y): u follows +x, v follows +z.
      {"floor", {0, 0, 0}, {4, 0.1f, 4}, {}, {1, 0, -1}, 0.75f, 0.25f},
      // A wall along the track built as a cross-track wall turned 90 degrees about y: local +x
      // now points along world -z.
      {"turned wall", {5, 1, 10}, {20, 2, 0.2f}, {0, 90, 0}, {5, 1, 15}, 0.25f, 0.5f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    World w;
    GameObject* o = w.createObject("Surface");
    o->transform().setPosition(c.position);
    o->transform().setLocalScale(c.scale);
    o->transform().setLocalEulerAngles(c.eulerY);
    auto* canvas = o->addComponent<PaintCanvas>();
    std::optional<Vec2> uv = canvas->uvAt(c.point);
    ASSERT_TRUE(uv.has_value());
    EXPECT_NEAR(uv->x, c.u, 1e-4f);
    EXPECT_NEAR(uv->y, c.v, 1e-4f);
  }
}

TEST(PaintCanvas, PointsOffTheFaceHaveNoColour) {
  World w;
  GameObject* o = w.createObject("Wall");
  o->transform().setLocalScale({0.2f, 2, 20});
  auto* canvas = o->addComponent<PaintCanvas>();
  EXPECT_FALSE(canvas->colorAt({0, 0, 10.5f}).has_value());
  EXPECT_FALSE(canvas->colorAt({0, 1.5f, 0}).has_value());
  EXPECT_TRUE(canvas->colorAt({3, 0, 0}).has_value());  // off the face's plane, inside its rectangle
  EXPECT_EQ(canvas->colorAtUV(-1, 2), canvas->colorAtUV(0, 1));
}

// ---- PNG ----

class CanvasPng : public PaintScene {
 protected:
  void SetUp() override {
    PaintScene::SetUp();
    dir = std::filesystem::temp_directory_path() /
          ("sd_fx_png_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::filesystem::path dir;
};

TEST_F(CanvasPng, SavedPictureIsAPngOfTheCanvasTopRowFirst) {
  canvas->setResolution(32);
  canvas->setBaseColor(Color::white());
  brush->transform().setPosition({4.8f, 1.8f, 1});  // near the top left of the face (u 0.05, v 0.9)
  sphere->setRadius(0.2f);
  world.step(kDt);
  const std::string path = (dir / "wall.png").string();
  std::string error;
  ASSERT_TRUE(canvas->savePng(path, &error)) << error;

  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_GT(bytes.size(), 33u);
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin()));
  EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
  auto be32 = [&](std::size_t at) {
    return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
  };
  EXPECT_EQ(be32(16), 32);  // width
  EXPECT_EQ(be32(20), 32);  // height

  sd_test::PngPicture picture;
  ASSERT_TRUE(picture.load(path));
  EXPECT_EQ(picture.width, 32);
  EXPECT_EQ(picture.height, 32);
  // u 0.05, v 0.9 -> column 1, texel row 28 -> picture row 3 from the top.
  EXPECT_EQ(picture.at(1, 3).r, 255);
  EXPECT_EQ(picture.at(1, 3).g, 0);
  EXPECT_EQ(picture.at(1, 3).a, 255);
  EXPECT_EQ(picture.at(1, 28).g, 255);  // the mirrored place stays white
  EXPECT_EQ(picture.at(20, 16).g, 255);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(CanvasPng, AFailedSaveNamesTheFileAndLeavesNothing) {
  const std::string path = (dir / "missing" / "wall.png").string();
  std::string error;
  EXPECT_FALSE(canvas->savePng(path, &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace
