// Ray casts: masks from layer names, lengths, nearest first, and which volumes count.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/physics/contact_fixture.h"
#include "platform/physics/layer_mask.h"

namespace {

using namespace engine;
using namespace sd_test;

// Used as the default ray length, meaning no limit.
constexpr float kInf = std::numeric_limits<float>::infinity();

// A paint area seen from above: ground at y 0, a wall surface ("Hair") above part of it, a
// pickup on its own layer above that, and a sphere further on.
class RaycastScene : public ::testing::Test {
 protected:
  // Boxes are given by centre and full size, so the ground's top is -0.5 + 1/2 = 0 and the
  // surface's is 1 + 1/2 = 1.5. The tests' expected distances follow from these numbers.
  void SetUp() override {
    ground = makeBox(w, "ground", {0, -0.5f, 50}, {10, 1, 100}, GameLayers::Ground);  // top at y 0
    surface = makeBox(w, "surface", {0, 1.0f, 20}, {4, 1, 10}, GameLayers::Hair);     // top at y 1.5, z 15..25
    pickup = makeBox(w, "pickup", {0, 3.0f, 20}, {1, 1, 1}, GameLayers::Trigger);     // y 2.5..3.5
    ball = makeSphere(w, "ball", {0, 2.0f, 60}, 1.0f, GameLayers::Hair);              // top at y 3
    // One step lets the physics take in the new volumes before a ray is cast.
    w.step(kDt);
  }
  // Casts straight down. The default mask leaves out the pickup's layer, so by default a ray
  // passes through it.
  std::optional<RaycastHit> down(Vec3 from, float length = kInf, LayerMask mask = LayerMask::fromNames({"Ground", "Hair"})) {
    return w.system<PhysicsWorld>().raycast(from, Vec3::down(), length, mask);
  }

  World w;
  GameObject* ground = nullptr;
  GameObject* surface = nullptr;
  GameObject* pickup = nullptr;
  GameObject* ball = nullptr;
};

// Hair is layer 13 and Ground 15, so the mask is bits 13 and 15. The unknown "Nope" looks up as -1
// and must add no bit, and contains() has to answer false for -1 and 40 rather than shift by them.
TEST(LayerMaskNames, BuiltFromTheProjectsLayerNames) {
  EXPECT_EQ(LayerMask::nameToLayer("Hair"), GameLayers::Hair);
  EXPECT_EQ(LayerMask::nameToLayer("Ground"), GameLayers::Ground);
  EXPECT_EQ(LayerMask::nameToLayer("Nope"), -1);
  EXPECT_EQ(LayerMask::layerToName(17), "Bullet");
  LayerMask m = LayerMask::fromNames({"Ground", "Hair", "Nope"});
  EXPECT_EQ(m.value(), (1u << 13) | (1u << 15));
  EXPECT_TRUE(m.contains(13));
  EXPECT_FALSE(m.contains(8));
  EXPECT_FALSE(m.contains(-1));
  EXPECT_FALSE(m.contains(40));
}

TEST_F(RaycastScene, NearestHitFirstWithPointDistanceObjectAndLayer) {
  auto hit = down({0, 5, 20});
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->gameObject, surface);  // the pickup above it is not on a masked layer
  EXPECT_EQ(hit->collider, surface->getComponent<Collider>());
  EXPECT_EQ(hit->layer, GameLayers::Hair);
  // From y 5 down to the top at 1.5.
  EXPECT_FLOAT_EQ(hit->distance, 3.5f);
  EXPECT_FLOAT_EQ(hit->point.y, 1.5f);
  EXPECT_FLOAT_EQ(hit->point.z, 20.0f);

  auto beside = down({0, 5, 40});
  ASSERT_TRUE(beside);
  EXPECT_EQ(beside->gameObject, ground);
  EXPECT_FLOAT_EQ(beside->point.y, 0.0f);

  auto sphere = down({0, 5, 60});
  ASSERT_TRUE(sphere);
  EXPECT_EQ(sphere->gameObject, ball);
  // The ball's centre is at y 2 with radius 1, so its top is at 3, two below the start. The sphere
  // is compared with a tolerance, unlike the boxes.
  EXPECT_NEAR(sphere->distance, 2.0f, 1e-5f);
}

TEST_F(RaycastScene, MasksAndLengthsDecideWhatCounts) {
  struct Case {
    const char* what;
    Vec3 from;
    float length;
    LayerMask mask;
    const char* expected;  // object name, or nullptr for no hit
  };
  const Case cases[] = {
      {"ground only skips the surface", {0, 5, 20}, kInf, LayerMask::fromNames({"Ground"}), "ground"},
      {"every layer finds the pickup first", {0, 5, 20}, kInf, LayerMask::everything(), "pickup"},
      {"too short for the surface", {0, 5, 20}, 3.4f, LayerMask::fromNames({"Hair", "Ground"}), nullptr},
      {"exactly long enough", {0, 5, 20}, 3.5f, LayerMask::fromNames({"Hair", "Ground"}), "surface"},
      {"an empty mask", {0, 5, 20}, kInf, LayerMask(), nullptr},
      {"off the track", {20, 5, 20}, kInf, LayerMask::everything(), nullptr},
      {"starting inside the surface skips it", {0, 1.2f, 20}, kInf, LayerMask::everything(), "ground"},
      {"an unknown name adds nothing", {0, 5, 20}, kInf, LayerMask::fromNames({"Nope"}), nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto hit = down(c.from, c.length, c.mask);
    // A null name means the ray must hit nothing, and there is then no object to compare.
    if (!c.expected) {
      EXPECT_FALSE(hit);
      continue;
    }
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->gameObject->name(), c.expected);
  }
}

// No step runs between the changes and the casts, so each cast has to read the live state of the
// collider and object instead of what the last step saw.
TEST_F(RaycastScene, OnlyActiveEnabledVolumesAtTheirCurrentPlaceAreHit) {
  surface->getComponent<Collider>()->setEnabled(false);
  EXPECT_EQ(down({0, 5, 20})->gameObject, ground);
  surface->getComponent<Collider>()->setEnabled(true);  // counts at once, before the next pass
  EXPECT_EQ(down({0, 5, 20})->gameObject, surface);
  surface->setActive(false);
  EXPECT_EQ(down({0, 5, 20})->gameObject, ground);
  surface->setActive(true);
  surface->transform().setPosition({0, 1.0f, 80});  // moved this frame
  EXPECT_EQ(down({0, 5, 20})->gameObject, ground);
  EXPECT_EQ(down({0, 5, 80})->gameObject, surface);
  surface->setLayer(GameLayers::Ground);
  // The layer is live too: the same volume at the same place no longer matches a mask of Hair.
  EXPECT_FALSE(down({0, 5, 80}, kInf, LayerMask::fromNames({"Hair"})));
  // A destroyed object must drop out of casts at once, without waiting for a step.
  w.destroy(surface);
  EXPECT_EQ(down({0, 5, 80})->gameObject, ground);
}

// Casts along z, then with a scaled direction, then with input that has no sensible answer.
TEST_F(RaycastScene, RaysAlongTheTrackAndMeaninglessRays) {
  PhysicsWorld& p = w.system<PhysicsWorld>();
  auto ahead = p.raycast({0, 3, 0}, {0, 0, 1});
  ASSERT_TRUE(ahead);
  EXPECT_EQ(ahead->gameObject, pickup);
  // The pickup is 1 deep and centred at z 20, so its near face is at 19.5.
  EXPECT_FLOAT_EQ(ahead->distance, 19.5f);
  EXPECT_EQ(p.raycast({0, 1, 0}, {0, 0, 1}, kInf, LayerMask::fromNames({"Hair"}))->gameObject, surface);

  // Backwards, with a direction that is not of unit length: distances stay in world units.
  EXPECT_FALSE(p.raycast({0, 2, 100}, {0, 0, -5}, 30, LayerMask::fromNames({"Hair"})));
  // From z 100 the ball's near side is at 61, which is 39 away: 30 falls short and 40 reaches.
  // Were the length counted in multiples of the direction's 5, a length of 30 would already have
  // hit.
  auto back = p.raycast({0, 2, 100}, {0, 0, -5}, 40, LayerMask::fromNames({"Hair"}));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->gameObject, ball);
  EXPECT_NEAR(back->distance, 39.0f, 1e-4f);

  const float nan = std::numeric_limits<float>::quiet_NaN();
  // A zero direction, a NaN in any argument and a negative length give no hit. NaN compares false
  // with everything, so a plain range test could let it through.
  EXPECT_FALSE(p.raycast({0, 5, 20}, {0, 0, 0}));
  EXPECT_FALSE(p.raycast({0, 5, 20}, {nan, -1, 0}));
  EXPECT_FALSE(p.raycast({nan, 5, 20}, Vec3::down()));
  EXPECT_FALSE(p.raycast({0, 5, 20}, Vec3::down(), -1));
  EXPECT_FALSE(p.raycast({0, 5, 20}, Vec3::down(), nan));
}

}  // namespace
