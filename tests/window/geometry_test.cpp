// The draw transforms put a point where the camera says it is seen, and the built-in shapes have
// the sizes the renderers promise.
#if SD_HAVE_SDL
#include <gtest/gtest.h>

#include <cmath>

#include "platform/camera/camera.h"
#include "platform/core/world.h"
#include "platform/sdl/mat4.h"
#include "platform/sdl/primitive_mesh.h"

namespace {

using namespace engine;

// Checks the drawing maths with no window open. The matrix tests push points through Mat4 and
// compare the result with the camera's own projection or with values worked out by hand. The mesh
// tests walk the generated triangle vertices, grow the extents they reach and compare those with
// the unit shape, checking each normal on the way. The parameterised suite takes its kinds and
// bounds from ShapeCase, and kindName labels both the test names and the failure output.
TEST(Mat4, ProjectsWorldPointsWhereTheCameraSeesThem) {
  World world;
  GameObject* eye = world.createObject("Camera");
  auto* camera = eye->addComponent<Camera>();
  camera->setFieldOfView(50);
  eye->transform().setPosition({1, 6, -9});
  eye->transform().setEulerAngles({25, 10, 0});
  const Vec2 screen{540, 960};
  // The right-hand factor acts first: a point goes from world to eye space, then to clip space.
  const Mat4 viewProjection =
      Mat4::perspective(camera->fieldOfView(), screen.x / screen.y, camera->nearPlane(), camera->farPlane()) *
      Mat4::view(eye->transform().position(), eye->transform().rotation());
  for (Vec3 p : {Vec3{0, 0, 0}, Vec3{3, 1, 12}, Vec3{-4, 0, 30}, Vec3{0.5f, 8, 2}}) {
    SCOPED_TRACE(testing::Message() << p.x << " " << p.y << " " << p.z);
    const Vec3 expected = camera->worldToScreenPoint(p, screen);
    const auto clip = viewProjection.transform(p);
    // Dividing by a w of zero or less would give a meaningless or mirrored position, so the test
    // stops here.
    ASSERT_GT(clip[3], 0);
    // Clip x / w runs from -1 to 1, so 0 lands on pixel 270 of 540. The y line has no flip, so
    // both sides count y upwards.
    EXPECT_NEAR((clip[0] / clip[3] + 1) * 0.5f * screen.x, expected.x, 0.05f);
    EXPECT_NEAR((clip[1] / clip[3] + 1) * 0.5f * screen.y, expected.y, 0.05f);
    EXPECT_NEAR(clip[3], expected.z, 1e-3f);  // w is the distance along the view
  }
}

TEST(Mat4, OrthoMapsScreenPixelsOntoTheViewport) {
  const Mat4 o = Mat4::ortho(0, 540, 0, 960);
  // Pixel y 0 is the bottom edge, which is -1 in clip space.
  auto corner = o.transform({540, 0, 0});
  EXPECT_FLOAT_EQ(corner[0], 1);
  EXPECT_FLOAT_EQ(corner[1], -1);
  auto centre = o.transform({270, 480, 0});
  EXPECT_NEAR(centre[0], 0, 1e-6f);
  EXPECT_NEAR(centre[1], 0, 1e-6f);
}

TEST(Mat4, TrsPlacesScalesThenTurnsThenMoves) {
  const Mat4 m = Mat4::trs({1, 2, 3}, Quat::fromEuler(0, 90, 0), {2, 1, 1});
  // (1,0,0) becomes (2,0,0), then (0,0,-2), then (1,2,1). Turning before scaling would leave z at
  // 2.
  auto p = m.transform({1, 0, 0});  // x scaled by 2, turned about y onto -z, moved
  EXPECT_NEAR(p[0], 1, 1e-5f);
  EXPECT_NEAR(p[1], 2, 1e-5f);
  EXPECT_NEAR(p[2], 1, 1e-5f);
}

struct ShapeCase {
  MeshKind kind;
  Vec3 min, max;  // the bounds the shape fills
};

std::string kindName(MeshKind kind) {
  for (const auto& [name, value] : EnumNames<MeshKind>::names)
    if (value == kind) return name;
  // A kind missing from the name table still gets a distinct, valid test name.
  return "Kind" + std::to_string(static_cast<int>(kind));
}

void PrintTo(const ShapeCase& c, std::ostream* out) { *out << kindName(c.kind); }

class PrimitiveShapes : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(PrimitiveShapes, FillTheirUnitBoundsWithOutwardUnitNormals) {
  const ShapeCase& c = GetParam();
  std::vector<MeshVertex> v = PrimitiveMesh::build(c.kind);
  // An empty mesh would pass the multiple-of-three check below, so it is ruled out first.
  ASSERT_FALSE(v.empty());
  ASSERT_EQ(v.size() % 3, 0u);
  // Starting inside out lets the first vertex replace both corners.
  Vec3 lo{1e9f, 1e9f, 1e9f}, hi{-1e9f, -1e9f, -1e9f};
  for (const MeshVertex& m : v) {
    lo = {std::min(lo.x, m.position.x), std::min(lo.y, m.position.y), std::min(lo.z, m.position.z)};
    hi = {std::max(hi.x, m.position.x), std::max(hi.y, m.position.y), std::max(hi.z, m.position.z)};
    EXPECT_NEAR(m.normal.length(), 1, 1e-4f);
    // Outward: the normal never points back through the centre.
    if (c.kind != MeshKind::Plane) {
      // The shapes are centred on the origin, so a position also serves as its outward direction.
      EXPECT_GE(dot(m.normal, m.position), -1e-5f);
    }
  }
  for (int axis = 0; axis < 3; ++axis) {
    auto get = [axis](Vec3 p) { return axis == 0 ? p.x : (axis == 1 ? p.y : p.z); };
    EXPECT_NEAR(get(lo), get(c.min), 1e-4f) << "axis " << axis;
    EXPECT_NEAR(get(hi), get(c.max), 1e-4f) << "axis " << axis;
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, PrimitiveShapes,
                         ::testing::Values(ShapeCase{MeshKind::Box, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           ShapeCase{MeshKind::Sphere, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           ShapeCase{MeshKind::Cylinder, {-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 0.5f}},
                                           ShapeCase{MeshKind::Plane, {-0.5f, 0, -0.5f}, {0.5f, 0, 0.5f}}),
                         [](const ::testing::TestParamInfo<ShapeCase>& p) { return kindName(p.param.kind); });

// The rounded cylinder fills the plain one's bounds, its normals point out, and its rims are round:
// no vertex sits at a corner of the plain one's profile.
TEST(PrimitiveMesh, TheRoundedCylinderFillsTheUnitCylinderWithRoundRims) {
  const std::vector<MeshVertex> v = PrimitiveMesh::roundedCylinder();
  ASSERT_EQ(v.size() % 3, 0u);
  // An empty mesh leaves top at -1, which fails the final checks.
  float top = -1, bottom = 1, widest = 0;
  for (const MeshVertex& m : v) {
    EXPECT_NEAR(m.normal.length(), 1, 1e-4f);
    EXPECT_GE(dot(m.normal, m.position), -1e-5f);
    const float r = std::sqrt(m.position.x * m.position.x + m.position.z * m.position.z);
    top = std::max(top, m.position.y);
    bottom = std::min(bottom, m.position.y);
    widest = std::max(widest, r);
    // Either limit may be passed alone: r 0.5 at y 0.4 is the side wall, while r 0.5 at y 0.5 is a
    // sharp corner.
    EXPECT_FALSE(r > 0.49f && std::fabs(m.position.y) > 0.49f) << "a sharp rim at r " << r << ", y " << m.position.y;
  }
  EXPECT_NEAR(top, 0.5f, 1e-4f);
  EXPECT_NEAR(bottom, -0.5f, 1e-4f);
  EXPECT_NEAR(widest, 0.5f, 1e-4f);
}

TEST(PrimitiveMesh, NoneHasNothingToDraw) { EXPECT_TRUE(PrimitiveMesh::build(MeshKind::None).empty()); }

}  // namespace
#endif
