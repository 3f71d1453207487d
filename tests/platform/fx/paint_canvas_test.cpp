// Painting: spheres stamp their colour onto the canvases they reach, once per frame, where they
// pass and nowhere else; canvases map world points to texels and save as PNG.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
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

constexpr float kCanvasDt = 1.0f / 60.0f;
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
  // The wall's near face is at x = 5 - 0.1 = 4.9 and the brush centre is 0.1 in front of it. A
  // radius of 0.3 therefore cuts a circle of sqrt(0.09 - 0.01), about 0.28, on the face; the
  // distances sampled in the tests rest on this. With 128 texels a side, a texel covers about
  // 0.156 in z but only 0.016 in y.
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
  // value() throws when the point is outside the face's rectangle, so keep z within 0..20 and y
  // within 0..2.
  Color at(float z, float y) { return canvas->colorAt({4.9f, y, z}).value(); }
  // Steps the world once per move. The last move is cut short to land exactly on toZ, and nothing
  // is stepped if the brush is already there.
  void moveAlongZ(float toZ, float perFrame) {
    Vec3 p = brush->transform().position();
    while (p.z < toZ) {
      p.z = std::min(toZ, p.z + perFrame);
      brush->transform().setPosition(p);
      world.step(kCanvasDt);
    }
  }

  // Public because a TEST_F body belongs to a derived class, and the lambdas there reach these
  // members through a PaintScene reference, which protected access would refuse.
  World world;
  GameObject* wall = nullptr;
  PaintCanvas* canvas = nullptr;
  GameObject* brush = nullptr;
  PaintSphere* sphere = nullptr;
};

TEST_F(PaintScene, ASphereMovedAlongTheWallLeavesItsColourWhereItPassedAndNowhereElse) {
  // Stamps the starting place at z = 2 before the brush begins to move.
  world.step(kCanvasDt);
  moveAlongZ(12, 0.05f);
  for (float z : {2.0f, 4.5f, 7.0f, 9.5f, 12.0f}) expectColorNear(at(z, 1), kRed);
  // These points lie at least 0.8 beyond either end of the stroke, well outside the 0.28 reach.
  for (float z : {1.2f, 13.0f, 19.0f}) expectColorNear(at(z, 1), Color::clear());
  expectColorNear(at(7, 1.6f), Color::clear());  // above the stroke
  expectColorNear(at(7, 0.3f), Color::clear());  // below it
}

TEST_F(PaintScene, AFastSphereLeavesNoGapsBetweenFrames) {
  world.step(kCanvasDt);
  moveAlongZ(10, 1.0f);  // more than three radii a frame
  // Samples halfway between two stops are 0.5 from both, beyond the 0.28 reach, so they are red
  // only if the whole path between frames is painted.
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
    // Puts opaque white back under each case, so paint from the row before does not carry over.
    canvas->setBaseColor(Color::white());
    sphere->setOpacity(c.opacity);
    // The brush stands still, yet each step stamps again: at opacity 0.5, green goes from 1 to 0.5
    // and then 0.25.
    for (int i = 0; i < c.frames; ++i) world.step(kCanvasDt);
    SCOPED_TRACE(testing::Message() << "opacity " << c.opacity << " x" << c.frames);
    expectColorNear(at(2, 1), c.expected);
  }
}

TEST_F(PaintScene, TransparentPaintOverAnEmptyCanvasKeepsItsCoverageInAlpha) {
  sphere->setOpacity(0.5f);
  sphere->setColor(kBlue);
  world.step(kCanvasDt);
  expectColorNear(at(2, 1), {0, 0, 1, 0.5f});
  sphere->setColor(kRed);
  // Coverage becomes 0.5 + 0.5 * (1 - 0.5) = 0.75. Red contributes 0.5 of that and blue 0.25, and
  // dividing by 0.75 gives the stored colour.
  world.step(kCanvasDt);
  // Red at 0.5 over half-covered blue: coverage 0.75, colour two thirds red.
  expectColorNear(at(2, 1), {2.0f / 3.0f, 0, 1.0f / 3.0f, 0.75f});
}

TEST_F(PaintScene, TheStampFadesTowardsTheEdgeOfTheRadius) {
  world.step(kCanvasDt);
  EXPECT_NEAR(at(2, 1).a, 1, 1e-4f);          // centre
  EXPECT_NEAR(at(2, 1.15f).a, 1, 1e-4f);      // inside the hard core (0.21)
  // 0.26 of a reach of about 0.28 is roughly 0.92 of the way out, which leaves about a quarter of
  // the strength. The bounds are wide because the sample reads a texel whose centre is slightly
  // off the point.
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
    // Each row switches off one thing and leaves it off, so all four switches are restored first.
    brush->setActive(true);
    sphere->setEnabled(true);
    wall->setActive(true);
    canvas->setEnabled(true);
    canvas->clear();
    c.off(*this);
    // Read after clear(), so that only the movement can make a difference.
    const std::uint64_t before = canvas->version();
    // The target is relative because the brush keeps its place between rows: it runs from 2 to 4,
    // then 6, 8 and 10, still on the wall.
    moveAlongZ(brush->transform().position().z + 2, 0.1f);
    EXPECT_EQ(canvas->version(), before);
    EXPECT_EQ(world.system<PaintSystem>().lastStampCount(), 0);
    expectColorNear(at(brush->transform().position().z, 1), Color::clear());
  }
}

TEST_F(PaintScene, ASphereSwitchedBackOnElsewhereDoesNotPaintTheWayBetween) {
  world.step(kCanvasDt);
  brush->setActive(false);
  brush->transform().setPosition({4.8f, 1, 8});
  // This step passes while the brush is inactive. If its old place at z = 2 were kept, the next
  // stamp would be a stroke to z = 8 and would colour z = 5.
  world.step(kCanvasDt);
  brush->setActive(true);
  world.step(kCanvasDt);
  expectColorNear(at(2, 1), kRed);
  expectColorNear(at(8, 1), kRed);
  expectColorNear(at(5, 1), Color::clear());
}

TEST_F(PaintScene, OnlyASphereThatReachesTheFaceMarksIt) {
  struct Case {
    float x;         // the sphere centre's x; the face is at 4.9, the wall's middle at 5
    bool paints;
  };
  // The wall fills x from 4.9 to 5.1, and the sphere must come within 0.3 of either side. 4.61 is
  // 0.29 away and 4.59 is 0.31; 5.39 and 5.41 mirror them at the back. A centre inside the wall
  // counts as touching.
  const Case cases[] = {{4.8f, true}, {4.61f, true}, {4.59f, false}, {5.0f, true}, {5.39f, true}, {5.41f, false}};
  for (const Case& c : cases) {
    canvas->clear();
    brush->transform().setPosition({c.x, 1, 6});
    sphere->setEnabled(false);  // forget the last stamp so each case is a still sphere
    sphere->setEnabled(true);
    world.step(kCanvasDt);
    // At 4.61 the circle on the face is only sqrt(0.09 - 0.0841), about 0.077, so the sampled
    // point has to lie close to a texel centre; z = 6 is about 0.016 from one.
    EXPECT_EQ(at(6, 1).a > 0, c.paints) << c.x;
  }
}

TEST_F(PaintScene, VersionChangesOnlyWhenTexelsChange) {
  const std::uint64_t start = canvas->version();
  brush->transform().setPosition({3, 1, 2});  // off the wall
  world.step(kCanvasDt);
  EXPECT_EQ(canvas->version(), start);
  brush->transform().setPosition({4.8f, 1, 2});
  // Switching off and on drops the remembered place, so this frame is a still stamp and not a
  // stroke from x = 3.
  sphere->setEnabled(false);
  sphere->setEnabled(true);
  world.step(kCanvasDt);
  // One stamp raises the version by one, however many texels it changes.
  EXPECT_EQ(canvas->version(), start + 1);
  EXPECT_EQ(world.system<PaintSystem>().lastStampCount(), 1);
}

TEST_F(PaintScene, OneSpherePaintsEveryCanvasItOverlaps) {
  GameObject* second = world.createObject("Wall2");
  // This wall fills x from 4.5 to 4.7, so a brush at 4.7 touches its face and is 0.2 from the
  // first wall's face at 4.9, within the radius of 0.3.
  second->transform().setPosition({4.6f, 1, 10});
  second->transform().setLocalScale({0.2f, 2, 20});
  auto* other = second->addComponent<PaintCanvas>();
  other->setResolution(64);
  brush->transform().setPosition({4.7f, 1, 2});
  world.step(kCanvasDt);
  expectColorNear(canvas->colorAt({4.9f, 1, 2}).value(), kRed);
  expectColorNear(other->colorAt({4.7f, 1, 2}).value(), kRed);
  // The count is per canvas stamped, so one sphere gives two.
  EXPECT_EQ(world.system<PaintSystem>().lastStampCount(), 2);
}

TEST(PaintCanvas, WorldPointsMapToTextureCoordinatesByTheFaceNormal) {
  struct Case {
    const char* what;
    // eulerY holds all three angles in degrees; the rows here only turn about y.
    Vec3 position, scale, eulerY;
    Vec3 point;
    float u, v;
  };
  // A coordinate is the local offset from the centre divided by the size, plus 0.5. In the first
  // row z gives (15 - 10) / 20 + 0.5 = 0.75. In the turned wall the same +5 in z is -5 along local
  // x, giving 0.25.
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
  // The wall is centred on the origin, so its face ends at z = 10 and y = 1; both points are half
  // a unit past an edge.
  EXPECT_FALSE(canvas->colorAt({0, 0, 10.5f}).has_value());
  EXPECT_FALSE(canvas->colorAt({0, 1.5f, 0}).has_value());
  EXPECT_TRUE(canvas->colorAt({3, 0, 0}).has_value());  // off the face's plane, inside its rectangle
  // Unlike colorAt, colorAtUV returns a plain colour for coordinates outside 0..1, expected here
  // to match the nearest corner.
  EXPECT_EQ(canvas->colorAtUV(-1, 2), canvas->colorAtUV(0, 1));
}

// The stamp visits only the texels a stroke can reach, row by row; the pixels must be those of a
// plain visit of every texel with the same per-texel rule (and libm's rounding to bytes).
TEST(PaintCanvas, StampingByRowSpansPaintsWhatAVisitOfEveryTexelPaints) {
  struct Face {
    const char* what;
    Vec3 scale;
    int resolution;
    int u, v, n;  // local axes of texture u, v and the normal
  };
  // The thin axis of the scale is the normal: x for the wall, y for the floor. The long wall's
  // texels are ten times as long in z as in y, so a mix-up of the two texture axes would show.
  const Face faces[] = {{"long wall", {0.2f, 2, 20}, 64, 2, 1, 0}, {"floor", {6, 0.1f, 3}, 50, 0, 2, 1}};
  for (const Face& face : faces) {
    SCOPED_TRACE(face.what);
    World w;
    GameObject* o = w.createObject("Surface");
    o->transform().setLocalScale(face.scale);
    auto* canvas = o->addComponent<PaintCanvas>();
    canvas->setResolution(face.resolution);
    const int n = face.resolution;
    auto axis = [](Vec3 p, int i) { return i == 0 ? p.x : (i == 1 ? p.y : p.z); };
    // Half sizes along u, v and the normal. The object stays unturned at the origin, so world
    // coordinates serve directly as offsets from the face's centre.
    const float hu = axis(face.scale, face.u) / 2, hv = axis(face.scale, face.v) / 2, hn = axis(face.scale, face.n) / 2;
    std::vector<Color> expected(static_cast<std::size_t>(n * n), Color::clear());
    auto byte = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
    // Visits every texel centre, finds the nearest point of the stroke as seen on the face, works
    // out how wide a circle the sphere cuts there and blends the colour over what is stored. The
    // final check compares floats exactly, so even an equivalent rearrangement of this arithmetic
    // can make the test fail.
    auto reference = [&](Vec3 from, Vec3 to, float radius, Color color, float opacity) {
      const float strength = std::clamp(opacity, 0.0f, 1.0f) * std::clamp(color.a, 0.0f, 1.0f);
      const float au = axis(from, face.u), av = axis(from, face.v), an = axis(from, face.n);
      const float du = axis(to, face.u) - au, dv = axis(to, face.v) - av, dn = axis(to, face.n) - an;
      const float len2 = du * du + dv * dv;
      const float perU = static_cast<float>(n) / (2 * hu), perV = static_cast<float>(n) / (2 * hv);
      for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
          const float tv = (static_cast<float>(y) + 0.5f) / perV - hv;
          const float tu = (static_cast<float>(x) + 0.5f) / perU - hu;
          // The nearest point is sought in the face's plane only, ignoring movement along the
          // normal. A still sphere, or one moving straight at the face, has len2 of 0 and uses s =
          // 0 to avoid dividing by zero.
          const float s = std::clamp(len2 > 0 ? ((tu - au) * du + (tv - av) * dv) / len2 : 0.0f, 0.0f, 1.0f);
          // Depth is how far the centre lies outside the slab on either side, and 0 within it. A
          // radius of 0.5 at depth 0.3 reaches sqrt(0.25 - 0.09) = 0.4 on the face.
          const float depth = std::max(0.0f, std::fabs(an + dn * s) - hn);
          const float reach2 = radius * radius - depth * depth;
          const float ou = tu - (au + du * s), ov = tv - (av + dv * s);
          const float dist2 = ou * ou + ov * ov;
          // Leaving when reach2 is not positive also keeps the division on the next step valid.
          if (reach2 <= 0 || dist2 > reach2) continue;
          const float q = std::sqrt(dist2 / reach2);
          // Full strength out to 0.7 of the reach, then a straight fall to 0 at the rim: with a
          // reach of 0.4, a texel 0.34 away has q = 0.85 and gets half the strength.
          const float alpha = strength * (q <= 0.7f ? 1.0f : (1.0f - q) / (1.0f - 0.7f));
          if (alpha <= 0) continue;
          Color& dst = expected[static_cast<std::size_t>(y * n + x)];
          // Alpha is above 0 here, so outA is too and mix never divides by zero.
          const float outA = alpha + dst.a * (1 - alpha);
          auto mix = [&](float sc, float dc) { return (sc * alpha + dc * dst.a * (1 - alpha)) / outA; };
          // The new colour is complete before it is assigned, so each mix still reads the old
          // texel.
          dst = {mix(color.r, dst.r), mix(color.g, dst.g), mix(color.b, dst.b), outA};
        }
    };
    // A fixed seed repeats the same strokes on each run with the same standard library, so a
    // failing texel can be found again.
    std::mt19937 random(23);
    auto uniform = [&](float low, float high) { return std::uniform_real_distribution<float>(low, high)(random); };
    auto point = [&] {
      Vec3 p;
      // Points reach 20 percent past the edges and up to 0.5 outside the slab, so some strokes
      // cross an edge and some miss the face. The conditional expressions below pick the component
      // to write; u, v and n are different axes, so all three get set.
      const float u = uniform(-1.2f * hu, 1.2f * hu), v = uniform(-1.2f * hv, 1.2f * hv), d = uniform(-hn - 0.5f, hn + 0.5f);
      (face.u == 0 ? p.x : face.u == 1 ? p.y : p.z) = u;
      (face.v == 0 ? p.x : face.v == 1 ? p.y : p.z) = v;
      (face.n == 0 ? p.x : face.n == 1 ? p.y : p.z) = d;
      return p;
    };
    for (int i = 0; i < 360; ++i) {
      const Vec3 from = point();
      Vec3 to = from;
      // Over 360 strokes each numbered case runs 60 times, and the default takes the remainders 4
      // and 5, 120 strokes.
      switch (i % 6) {
        case 0: break;                                        // a still sphere
        case 1: to = point(); break;                          // anywhere
        case 2: to = from + Vec3{0.013f, 0.0f, 0.021f}; break;  // a short step
        case 3: {                                             // along the face, as a brush runs
          // The normal coordinate is then set back to that of the start, which makes the stroke
          // parallel to the face.
          to = from + (point() - from) * 0.1f;
          (face.n == 0 ? to.x : face.n == 1 ? to.y : to.z) = axis(from, face.n);
          break;
        }
        default: to = from + (point() - from) * 0.1f; break;  // a frame's travel
      }
      const float radius = uniform(0.02f, 1.5f);
      // Braces evaluate their values from left to right, so the random draws keep a fixed order.
      const Color color{uniform(0, 1), uniform(0, 1), uniform(0, 1), uniform(0.2f, 1)};
      const float opacity = uniform(0.1f, 1);
      // Both versions take the same stroke and are compared only after the last one, so a
      // difference in any blend can carry through later layers.
      canvas->stamp(from, to, radius, color, opacity);
      reference(from, to, radius, Color{std::clamp(color.r, 0.0f, 1.0f), std::clamp(color.g, 0.0f, 1.0f),
                                        std::clamp(color.b, 0.0f, 1.0f), color.a}, opacity);
    }
    int painted = 0;
    for (int t = 0; t < n * n; ++t) {
      const Color e = expected[static_cast<std::size_t>(t)];
      const std::uint8_t* p = &canvas->pixels()[static_cast<std::size_t>(t) * 4];
      ASSERT_EQ(p[0], byte(e.r)) << "texel " << t;
      ASSERT_EQ(p[1], byte(e.g)) << "texel " << t;
      ASSERT_EQ(p[2], byte(e.b)) << "texel " << t;
      ASSERT_EQ(p[3], byte(e.a)) << "texel " << t;
      // Adding 0.5 aims at the texel's centre: with n = 64, texel 130 is column 2, row 2, read at
      // 2.5 / 64 in both directions.
      const Color c = canvas->colorAtUV((static_cast<float>(t % n) + 0.5f) / static_cast<float>(n),
                                        (static_cast<float>(t / n) + 0.5f) / static_cast<float>(n));
      ASSERT_TRUE(c.r == e.r && c.g == e.g && c.b == e.b && c.a == e.a) << "texel " << t;
      painted += e.a > 0;
    }
    // Guards against a match between two nearly empty canvases: over a quarter of the texels must
    // carry paint.
    EXPECT_GT(painted, n * n / 4);
  }
}

// The 8-bit copy is made when it is read: whenever it is read, after any mix of painting,
// clearing and a new base colour, it is the rounding of every texel.
TEST(PaintCanvas, TheEightBitCopyAlwaysMatchesThePaint) {
  World w;
  GameObject* o = w.createObject("Wall");
  o->transform().setLocalScale({0.2f, 2, 2});
  auto* canvas = o->addComponent<PaintCanvas>();
  canvas->setResolution(16);
  auto byte = [](float f) { return static_cast<int>(std::lround(std::clamp(f, 0.0f, 1.0f) * 255.0f)); };
  auto expectCopy = [&](const char* step) {
    const int n = canvas->resolution();
    // Fetched anew on each call, since the last step changes the size: 16 x 16 texels take 1024
    // bytes and 8 x 8 take 256.
    const std::vector<std::uint8_t>& pixels = canvas->pixels();
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(n * n * 4)) << step;
    for (int t = 0; t < n * n; ++t) {
      // The float colour is the reference here, read at each texel's centre and rounded in the
      // test.
      const Color c = canvas->colorAtUV((static_cast<float>(t % n) + 0.5f) / static_cast<float>(n),
                                        (static_cast<float>(t / n) + 0.5f) / static_cast<float>(n));
      const std::uint8_t* p = &pixels[static_cast<std::size_t>(t) * 4];
      ASSERT_EQ(p[0], byte(c.r)) << step << ", texel " << t;
      ASSERT_EQ(p[1], byte(c.g)) << step << ", texel " << t;
      ASSERT_EQ(p[2], byte(c.b)) << step << ", texel " << t;
      ASSERT_EQ(p[3], byte(c.a)) << step << ", texel " << t;
    }
  };
  // Both points have x = 0, the middle of the slab, so the stamps reach their full radius on the
  // face.
  const Vec3 left{0, -0.5f, -0.5f}, right{0, 0.5f, 0.5f};
  const std::function<void()> steps[] = {
      [&] {},
      [&] { canvas->stamp(left, left, 0.4f, kRed, 0.5f); },
      [&] { canvas->stamp(left, right, 0.2f, kBlue, 1); },
      [&] { canvas->clear(); },
      [&] { canvas->stamp(right, right, 0.6f, Color{0.3f, 0.6f, 0.9f, 0.7f}, 0.8f); },
      [&] { canvas->setBaseColor(Color{0.2f, 0.4f, 0.6f, 1}); },
      [&] { canvas->stamp(left, right, 0.3f, kRed, 0.25f); },
      [&] { canvas->setResolution(8); },
  };
  // Read after every step, and read only after every second step (painted twice unread).
  for (int every : {1, 2}) {
    // The last step leaves the canvas at resolution 8, so the second round has to start by
    // restoring size and base colour.
    canvas->setResolution(16);
    canvas->setBaseColor(Color::clear());
    int i = 0;
    for (const auto& step : steps) {
      step();
      // With every = 2 the copy is read after steps 2, 4, 6 and 8, so the resolution change at the
      // end is checked in both rounds.
      if (++i % every == 0) expectCopy(("step " + std::to_string(i) + " of every " + std::to_string(every)).c_str());
    }
  }
}

// ---- PNG ----

class CanvasPng : public PaintScene {
 protected:
  void SetUp() override {
    // The override hides the base SetUp, so without this call there would be no wall, canvas or
    // brush.
    PaintScene::SetUp();
    dir = std::filesystem::temp_directory_path() /
          ("sd_fx_png_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an interrupted earlier run may have left under the same test name.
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
  // At 0.1 from the face this radius reaches about 0.17, solid to about 0.12. The centre of the
  // texel checked below is about 0.065 from the brush, so it is pure red.
  sphere->setRadius(0.2f);
  world.step(kCanvasDt);
  const std::string path = (dir / "wall.png").string();
  std::string error;
  ASSERT_TRUE(canvas->savePng(path, &error)) << error;

  std::ifstream in(path, std::ios::binary);
  std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // 33 bytes are the 8-byte signature plus the whole IHDR chunk: 4 for its length, 4 for its type,
  // 13 of data and 4 of checksum. This keeps the fixed offsets below in bounds: type at 12, width
  // at 16, height at 20.
  ASSERT_GT(bytes.size(), 33u);
  const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  EXPECT_TRUE(std::equal(std::begin(signature), std::end(signature), bytes.begin()));
  EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "IHDR");
  // PNG stores its integers with the highest byte first.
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
  // Green tells the two apart: white has 255 and red has 0.
  EXPECT_EQ(picture.at(1, 28).g, 255);  // the mirrored place stays white
  EXPECT_EQ(picture.at(20, 16).g, 255);
  EXPECT_FALSE(std::filesystem::exists(path + ".tmp"));
}

TEST_F(CanvasPng, AFailedSaveNamesTheFileAndLeavesNothing) {
  const std::string path = (dir / "missing" / "wall.png").string();
  std::string error;
  EXPECT_FALSE(canvas->savePng(path, &error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
  // The save must fail without creating the absent parent folder.
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));
}

}  // namespace
