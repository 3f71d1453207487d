// Bone springs: the component switch, the ordered collider list and a bounded cosmetic lag.
#include <gtest/gtest.h>

#include "platform/core/world.h"
#include "platform/fx/bone_spring.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/sphere_collider.h"

namespace {

using namespace engine;

constexpr float kSpringDt = 1.0f / 60.0f;

TEST(BoneSpring, BonesLagBehindTheMotionWithinTheBoundAndSettleAtRest) {
  World w;
  GameObject* brush = w.createObject("Hair");
  auto* spring = brush->addComponent<BoneSpring>();
  for (int i = 0; i < 30; ++i) {
    brush->transform().translate({0, 0, 0.5f}, Space::World);  // 30 units a second forward
    spring->simulate(kSpringDt);
    EXPECT_LE(spring->bend().length(), spring->maxBend() + 1e-5f);
  }
  EXPECT_LT(spring->bend().z, 0);  // trailing behind
  for (int i = 0; i < 240; ++i) spring->simulate(kSpringDt);
  EXPECT_LT(spring->bend().length(), 1e-3f);
}

TEST(BoneSpring, ADisabledSpringShowsNoBendAndRestartsFromRest) {
  World w;
  GameObject* brush = w.createObject("Hair");
  auto* spring = brush->addComponent<BoneSpring>();
  spring->simulate(kSpringDt);
  brush->transform().translate({1, 0, 0}, Space::World);
  spring->simulate(kSpringDt);
  EXPECT_GT(spring->bend().length(), 0);
  spring->setEnabled(false);
  EXPECT_EQ(spring->bend(), Vec3{});
  brush->transform().translate({5, 0, 0}, Space::World);  // moved while off: no jump when back on
  spring->setEnabled(true);
  spring->simulate(kSpringDt);
  EXPECT_EQ(spring->bend(), Vec3{});
}

TEST(BoneSpring, SettingTheFirstColliderReplacesItOrStartsTheList) {
  World w;
  auto* spring = w.createObject("Hair")->addComponent<BoneSpring>();
  auto* wall = w.createObject("Wall")->addComponent<BoxCollider>();
  auto* other = w.createObject("Other")->addComponent<SphereCollider>();
  auto* third = w.createObject("Third")->addComponent<BoxCollider>();

  spring->setCollider(0, wall);  // an empty list gets its first entry
  ASSERT_EQ(spring->colliders().size(), 1u);
  EXPECT_EQ(spring->colliders()[0], wall);

  spring->setCollider(1, other);
  spring->setCollider(0, third);  // replaces the first, keeps the rest in order
  ASSERT_EQ(spring->colliders().size(), 2u);
  EXPECT_EQ(spring->colliders()[0], third);
  EXPECT_EQ(spring->colliders()[1], other);

  spring->setCollider(7, wall);  // past the end: appended
  ASSERT_EQ(spring->colliders().size(), 3u);
  EXPECT_EQ(spring->colliders()[2], wall);

  // Switching the spring off and on keeps the list (the paint exit only disables it).
  spring->setEnabled(false);
  spring->setEnabled(true);
  EXPECT_EQ(spring->colliders().size(), 3u);
}

TEST(BoneSpring, AColliderThatIsGoneReadsEmptyInTheList) {
  World w;
  auto* spring = w.createObject("Hair")->addComponent<BoneSpring>();
  GameObject* wall = w.createObject("Wall");
  spring->setCollider(0, wall->addComponent<BoxCollider>());
  w.destroy(wall);
  w.step(kSpringDt);
  ASSERT_EQ(spring->colliders().size(), 1u);
  EXPECT_FALSE(spring->colliders()[0]);
}

}  // namespace
