// Collider volumes in world space and their registration for level files.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/type_registry.h"
#include "platform/physics/contact_fixture.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/register_physics_types.h"

namespace {

using namespace engine;
using namespace sd_test;

// Checks the world-space volume a collider derives from its own centre and size or radius and from
// the transforms above it, then how the physics world treats a volume with no valid placement, and
// last the field names and defaults in the type registry. Vectors are compared per axis with a
// small tolerance, since rotation and scale bring rounding.
void expectVec(Vec3 got, Vec3 want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

TEST(Collider, BoxBoundsArePlacedScaledAndRotatedByTheWorldTransform) {
  World w;
  GameObject* parent = w.createObject("parent");
  parent->transform().setPosition({10, 0, 100});
  parent->transform().setLocalScale({2, 2, 2});
  GameObject* o = w.createObject("box", parent);
  o->transform().setLocalPosition({0, 1, 0});
  auto* box = o->addComponent<BoxCollider>();
  box->setCenter({0, 0, 1});
  box->setSize({1, 2, 4});
  Bounds b = box->bounds();
  // From the inside out: centre (0, 0, 1) plus local position (0, 1, 0) is (0, 1, 1), doubled by
  // the parent to (0, 2, 2), then moved by (10, 0, 100).
  expectVec(b.center(), {10, 2, 102});
  expectVec(b.size(), {2, 4, 8});

  // A quarter turn about y swaps the x and z extents; 45 degrees gives the enclosing box.
  o->transform().setLocalEulerAngles({0, 90, 0});
  expectVec(box->bounds().size(), {8, 4, 2});
  o->transform().setLocalEulerAngles({0, 45, 0});
  // The box measures 2 by 8 in x and z, and at 45 degrees each side adds its length times 0.707 to
  // both extents: 10 * 0.707 = 7.07.
  float diag = (2 + 8) * std::sqrt(0.5f);
  expectVec(box->bounds().size(), {diag, 4, diag});
}

TEST(Collider, SphereRadiusScalesWithTheLargestAxisAndMeshIsItsBox) {
  World w;
  GameObject* o = w.createObject("ball");
  o->transform().setPosition({0, 0, 5});
  o->transform().setLocalScale({1, -3, 2});
  auto* sphere = o->addComponent<SphereCollider>();
  sphere->setRadius(0.5f);
  WorldShape s = sphere->worldShape();
  EXPECT_EQ(s.kind, ShapeKind::Sphere);
  // Scale counts by magnitude: |-3| is the largest, so 0.5 * 3 = 1.5.
  EXPECT_FLOAT_EQ(s.radius, 1.5f);
  expectVec(s.bounds.size(), {3, 3, 3});

  auto* mesh = w.createObject("wall")->addComponent<MeshCollider>();
  mesh->setSize({4, 2, 10});
  EXPECT_EQ(mesh->worldShape().kind, ShapeKind::Box);
  expectVec(mesh->bounds().size(), {4, 2, 10});
}

TEST(Collider, ANonFinitePlacementTouchesAndHitsNothing) {
  World w;
  std::vector<std::string> log;
  makeBox(w, "wall", {0, 0, 0}, {100, 100, 100}, GameLayers::Trigger, &log);
  GameObject* lost = makeBox(w, "lost", {0, 0, 0}, {1, 1, 1}, GameLayers::Player, &log);
  // With a finite scale this box would lie inside the wall and both would log an enter. The NaN is
  // set before the first step, so no earlier pass sees a valid shape.
  lost->transform().setLocalScale({std::numeric_limits<float>::quiet_NaN(), 1, 1});
  EXPECT_TRUE(lost->getComponent<Collider>()->worldShape().isNone());
  for (int i = 0; i < 3; ++i) w.step(kDt);
  EXPECT_TRUE(log.empty());
  // The ray runs down through the origin, where the box was placed; the mask leaves out the wall,
  // which it would otherwise hit.
  auto hit = w.system<PhysicsWorld>().raycast({0, 200, 0}, Vec3::down(), 1000, LayerMask::fromLayers({GameLayers::Player}));
  EXPECT_FALSE(hit);
}

TEST(Collider, RegisteredWithTheFieldNamesLevelFilesUse) {
  TypeRegistry registry;
  registerPhysicsTypes(registry);
  const struct {
    const char* type;
    std::vector<const char*> fields;
  } expected[] = {{"BoxCollider", {"center", "size"}}, {"SphereCollider", {"center", "radius"}}, {"MeshCollider", {"center", "size"}}};
  for (const auto& e : expected) {
    SCOPED_TRACE(e.type);
    const ComponentTypeInfo* info = registry.findComponent(e.type);
    ASSERT_TRUE(info);
    // A mismatch ends the test because the loop below indexes both lists. Number and order must
    // agree, so a field added to a type has to be listed here too.
    ASSERT_EQ(info->fields.size(), e.fields.size());
    for (std::size_t i = 0; i < e.fields.size(); ++i) EXPECT_EQ(info->fields[i].name, e.fields[i]);
  }
  // Defaults beside the fields: a unit box, a sphere of radius 0.5.
  auto box = std::dynamic_pointer_cast<BoxCollider>(registry.findComponent("BoxCollider")->create());
  expectVec(box->size(), {1, 1, 1});
  expectVec(box->center(), {0, 0, 0});
  auto sphere = std::dynamic_pointer_cast<SphereCollider>(registry.findComponent("SphereCollider")->create());
  EXPECT_FLOAT_EQ(sphere->radius(), 0.5f);
}

}  // namespace
