// The paint bottle prefab under bullet and player contacts: filling, the release and its grid,
// the paint level, and a bottle collected by the player.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/game_layers.h"
#include "game/record/persist_data.h"
#include "pickups/collectable.h"
#include "pickups/collectable_bottle_controller.h"
#include "platform/fx/haptics.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/fx/sine_deformer.h"
#include "platform/math/quat.h"
#include "platform/ui/text_mesh.h"
#include "support/player_rig.h"
#include "support/track_stage.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr Vec3 kBottleAt{0, 0, 10};
constexpr engine::Color kRed{0.9f, 0.2f, 0.25f, 1};  // the prefab's paint colour

class BottleTest : public testing::Test {
 protected:
  // The frame run here lets the bottle start before a test reads its label, colours or paint
  // level; tests that change the bullet power do so afterwards.
  void SetUp() override {
    bottle_ = stage_.spawn("prefabs/pickups/paint_bottle.json", kBottleAt);
    stage_.step();  // start
  }
  CollectableBottleController& controller() { return *bottle_->getComponent<CollectableBottleController>(); }
  GameObject& part(const std::string& path) { return *bottle_->findChild(path); }
  std::string label() { return part("Fill Label").getComponent<engine::TextMesh>()->text(); }
  GameObject& holder() { return part("Spawned Holder"); }
  GameObject& level() { return part("Paint/Paint Level"); }
  bool wobbling() { return level().getComponent<engine::SineDeformer>()->isOn(); }
  // The pickups under the holder, in release order.
  std::vector<GameObject*> pickups() {
    std::vector<GameObject*> out;
    // A destroyed object can still be listed among the children, so it is filtered out to keep the
    // counts to live pickups.
    for (GameObject* c : holder().children())
      if (!c->isDestroyed()) out.push_back(c);
    return out;
  }
  // One bullet reaching the bottle: it enters the trigger in the next frame's contact pass.
  engine::Handle<GameObject> hit() {
    GameObject* bullet = stage_.probe(GameLayers::Bullet, kBottleAt + Vec3{0, 0.5f, 0}, {0.3f, 0.3f, 0.3f}, "Bullet");
    // The bullet is consumed during the step, so callers get a handle, which turns false once the
    // object is gone, and not a pointer.
    engine::Handle<GameObject> handle = bullet->handle();
    stage_.step();
    return handle;
  }
  // One hit adds ten times this power to the fill, capped at 100, and a tenth of it to the paint
  // level's y scale. Power 1.5 gives 15 percent and 0.15 of scale; power 10 fills the bottle in
  // one hit.
  void setBulletPower(float power) { PersistData::Instance().BulletPower = power; }

  sd_test::TrackStage stage_;
  GameObject* bottle_ = nullptr;
};

// Each hit() runs one frame and adds 10 percent at the starting bullet power, so the tenth hit
// fills the bottle. The release comes six frames later, which is 0.1 s at 60 frames a second.
TEST_F(BottleTest, TenHitsFillTheBottleAndOneReleaseFollowsATenthOfASecondLater) {
  EXPECT_EQ(label(), "%0");
  for (int i = 1; i <= 10; ++i) {
    hit();
    EXPECT_EQ(label(), "%" + std::to_string(i * 10)) << "hit " << i;
  }
  EXPECT_FLOAT_EQ(controller().FillPercent(), 100);
  stage_.step(5);
  EXPECT_TRUE(pickups().empty()) << "the release waits 0.1 s";
  EXPECT_EQ(label(), "%100");

  stage_.step();  // 0.1 s after the tenth hit
  // An ASSERT, since pickups()[0] is read below and an empty list would make that invalid.
  ASSERT_EQ(pickups().size(), 1u);
  EXPECT_EQ(label(), "%0");
  EXPECT_FLOAT_EQ(controller().FillPercent(), 0);
  EXPECT_FALSE(wobbling()) << "an emptied bottle does not wobble";
  EXPECT_EQ(controller().SpawnedCollectable(), 1);

  GameObject* pickup = pickups()[0];
  Collectable* collectable = pickup->getComponent<Collectable>();
  ASSERT_NE(collectable, nullptr);
  EXPECT_EQ(collectable->GetColor(), kRed);
  EXPECT_EQ(pickup->child(0)->getComponent<engine::MeshRenderer>()->material()->color(), kRed);

  stage_.stepSeconds(0.5f);
  // A release also turns the bottle mesh by 180 degrees about the up axis, and the turn is over
  // within the half second waited above.
  const engine::Quat halfTurn = engine::Quat::angleAxis(180.0f, Vec3::up());
  EXPECT_NEAR(engine::Quat::angle(part("Bottle Mesh").transform().rotation(), halfTurn), 0.0f, 0.05f);
  // One soft impact for each of the ten hits; the release adds none.
  EXPECT_EQ(stage_.haptics().count(engine::HapticImpact::Soft), 10);
}

// At power 10 the first bullet fills the bottle. The other two arrive one and two frames later,
// before the release at six frames, so they meet a full bottle.
TEST_F(BottleTest, EveryBulletIsConsumedEvenByAFullBottle) {
  setBulletPower(10);
  std::vector<engine::Handle<GameObject>> bullets;
  for (int i = 0; i < 3; ++i) bullets.push_back(hit());
  for (const auto& b : bullets) EXPECT_FALSE(b) << "a bullet that reached the bottle is gone";
}

TEST_F(BottleTest, ABulletPowerThatDoesNotDivideAHundredClampsAtAHundred) {
  setBulletPower(1.5f);
  // Six hits reach 90; the seventh would make 105 and is cut to 100. It is still readable as 100
  // afterwards because the release has not run yet.
  const std::vector<std::string> expected{"%15", "%30", "%45", "%60", "%75", "%90", "%100"};
  for (const std::string& text : expected) {
    hit();
    EXPECT_EQ(label(), text);
  }
  EXPECT_FLOAT_EQ(controller().FillPercent(), 100);
}

// Each hit that finds or makes the fill 100 schedules its own release, so the two come one frame
// apart, six frames after their hits. The second runs although the first has already put the fill
// back to 0.
TEST_F(BottleTest, AHitWhileAReleaseIsPendingGivesASecondPickupAndASecondTurn) {
  setBulletPower(10);
  hit();
  hit();  // one frame later, the fill still at 100
  stage_.step(5);
  EXPECT_EQ(pickups().size(), 1u);
  stage_.step();
  EXPECT_EQ(pickups().size(), 2u);
  EXPECT_EQ(controller().SpawnedCollectable(), 2);
  EXPECT_FLOAT_EQ(controller().FillPercent(), 0);
  EXPECT_EQ(label(), "%0");
  // The second release snapped the first turn to its end and added another half turn: after it
  // the bottle stands as it began.
  stage_.stepSeconds(0.6f);
  // Two half turns make 360 degrees, hence the comparison with the identity rotation. A first turn
  // cut off partway would leave the bottle askew.
  EXPECT_NEAR(engine::Quat::angle(part("Bottle Mesh").transform().rotation(), engine::Quat::identity()), 0.0f, 0.05f);
}

TEST_F(BottleTest, ReleasedPickupsLandInRowsOfThreeStartingAtTheHolder) {
  setBulletPower(10);
  // The grid starts at the holder's world position, so the slots are worked out from it and not
  // from the bottle.
  const Vec3 anchor = holder().transform().position();
  for (int i = 0; i < 4; ++i) {
    hit();
    // Longer than the 0.1 s release delay, so each hit has released its pickup before the next one
    // lands and the order in the holder is the release order.
    stage_.stepSeconds(0.2f);
  }
  stage_.stepSeconds(0.4f);  // the last hop is over
  // Columns are 0.4 apart in x. After the third, x returns to the anchor and z goes back by 0.5,
  // which puts the fourth pickup at the start of a second row.
  const std::vector<Vec3> slots{{anchor.x, anchor.y, anchor.z},
                                {anchor.x + 0.4f, anchor.y, anchor.z},
                                {anchor.x + 0.8f, anchor.y, anchor.z},
                                {anchor.x, anchor.y, anchor.z - 0.5f}};
  std::vector<GameObject*> released = pickups();
  ASSERT_EQ(released.size(), slots.size());
  for (std::size_t i = 0; i < slots.size(); ++i) {
    Vec3 at = released[i]->transform().position();
    EXPECT_NEAR(at.x, slots[i].x, 1e-4f) << "pickup " << i;
    EXPECT_NEAR(at.y, slots[i].y, 1e-4f) << "pickup " << i;
    EXPECT_NEAR(at.z, slots[i].z, 1e-4f) << "pickup " << i;
    EXPECT_EQ(released[i]->transform().localScale(), (Vec3{0.3f, 0.3f, 0.3f})) << "the box size at once";
  }
  // The indices hold the world position of the next free slot, not a count: after four releases
  // that is the second column of the second row.
  EXPECT_NEAR(controller().CollectableXIndex(), anchor.x + 0.4f, 1e-4f);
  EXPECT_NEAR(controller().CollectableZIndex(), anchor.z - 0.5f, 1e-4f);
}

TEST_F(BottleTest, APickupLeavesFromTheBottleAndHopsOnce) {
  setBulletPower(10);
  hit();
  // Six frames bring the test exactly to the release, so the pickup exists but its hop has not
  // moved it yet.
  stage_.step(6);
  ASSERT_EQ(pickups().size(), 1u);
  GameObject* pickup = pickups()[0];
  const Vec3 from = part("Bottle Mesh").transform().position();
  EXPECT_EQ(pickup->transform().position(), from) << "made at the bottle, not moved yet";
  float highest = from.y;
  // Eighteen frames are 0.3 s, the whole hop. The peak is sampled every frame because by the end
  // the pickup is back down at its slot.
  for (int i = 0; i < 18; ++i) {
    stage_.step();
    highest = std::max(highest, pickup->transform().position().y);
  }
  EXPECT_GT(highest, holder().transform().position().y + 0.5f) << "one hop of height 1 above the line";
  EXPECT_FALSE(pickup->getComponent<Collectable>()->JumpTween().isActive());
}

// At power 2 each hit raises the level by 0.2 and the fill by 20.
TEST_F(BottleTest, ThePaintLevelRisesATenthOfTheBulletPowerAndStopsAtOne) {
  const float start = level().transform().localScale().y;
  EXPECT_FLOAT_EQ(controller().ColorObjectStartScaleY(), start);
  EXPECT_FALSE(wobbling()) << "an empty bottle does not wobble";
  setBulletPower(2);
  hit();
  stage_.stepSeconds(0.1f);
  EXPECT_NEAR(level().transform().localScale().y, start + 0.2f, 1e-5f);
  EXPECT_TRUE(wobbling()) << "on after the first level tween";

  // From a high start the level meets 1 long before the fill does, and stays there.
  level().transform().setLocalScale({1, 0.9f, 1});
  // 0.9 + 0.2 would be 1.1, so this hit shows the cap at 1, and the next one shows that a level
  // already at the cap does not move.
  hit();
  stage_.stepSeconds(0.1f);
  EXPECT_FLOAT_EQ(level().transform().localScale().y, 1.0f);
  hit();
  stage_.stepSeconds(0.1f);
  EXPECT_FLOAT_EQ(level().transform().localScale().y, 1.0f);
  // Three hits of 20 make 60, so no release has come in between to reset the level.
  EXPECT_FLOAT_EQ(controller().FillPercent(), 60);
}

TEST_F(BottleTest, AReleasePutsThePaintLevelBackToItsStartAtOnce) {
  const float start = level().transform().localScale().y;
  setBulletPower(4);
  // Power 4 adds 40 a hit: 40, 80, then 100 after the cut. The wait after the third hit is just
  // long enough for its release.
  for (int i = 0; i < 3; ++i) {
    hit();
    stage_.stepSeconds(0.1f);
  }
  EXPECT_EQ(pickups().size(), 1u);
  EXPECT_FLOAT_EQ(level().transform().localScale().y, start);
  EXPECT_EQ(level().transform().localScale().x, 1.0f);
  EXPECT_FALSE(wobbling());
  // A level tween that survived the reset would pull the scale up again during these frames.
  stage_.step(10);
  EXPECT_FLOAT_EQ(level().transform().localScale().y, start) << "no level tween is left to run";
}

// A contact with paint in the bottle uses a separate path from the timed release: it needs no full
// bottle, shuts the bottle down, and leaves the fill, the grid and the release count alone.
TEST_F(BottleTest, APlayerTouchingABottleWithPaintTakesOnePickupOnTheSpot) {
  hit();  // fill 10
  stage_.stepSeconds(0.2f);
  const Vec3 meshAt = part("Bottle Mesh").transform().position();
  // The grid position is saved to show that a pickup given on the spot takes no slot.
  const float gridX = controller().CollectableXIndex();
  const float gridZ = controller().CollectableZIndex();
  GameObject* player = stage_.probe(GameLayers::Player, kBottleAt + Vec3{0, 1, 0}, {1, 2, 1}, "Player");
  stage_.step();

  EXPECT_EQ(bottle_->layer(), GameLayers::Default);
  EXPECT_FALSE(part("Bottle Mesh").activeSelf());
  EXPECT_EQ(bottle_->findChild("Paint"), nullptr) << "the liquid's parent is gone";
  ASSERT_EQ(pickups().size(), 1u);
  GameObject* pickup = pickups()[0];
  EXPECT_EQ(pickup->transform().position(), meshAt);
  EXPECT_EQ(pickup->getComponent<Collectable>()->GetColor(), kRed);
  EXPECT_EQ(controller().SpawnedCollectable(), 0);
  EXPECT_EQ(controller().CollectableXIndex(), gridX);
  EXPECT_EQ(controller().CollectableZIndex(), gridZ);
  EXPECT_FLOAT_EQ(controller().FillPercent(), 10) << "the fill is left as it was";

  // Partway the scale lies strictly between 0.3 and 1 and later settles at 0.3, so this pickup
  // shrinks over time, whereas a released one has the box size at once.
  stage_.stepSeconds(0.15f);
  const float halfway = pickup->transform().localScale().x;
  EXPECT_GT(halfway, 0.3f);
  EXPECT_LT(halfway, 1.0f);
  stage_.stepSeconds(0.2f);
  EXPECT_EQ(pickup->transform().localScale(), (Vec3{0.3f, 0.3f, 0.3f}));
  EXPECT_EQ(pickup->transform().position(), meshAt) << "it does not hop";

  // Leaving and coming back does nothing more: the bottle is on layer 0.
  player->transform().setPosition({5, 0, 0});
  // A frame spent outside ends the first contact, so that coming back counts as a new entry and
  // not as a continued overlap.
  stage_.step();
  player->transform().setPosition(kBottleAt + Vec3{0, 1, 0});
  stage_.step(2);
  EXPECT_EQ(pickups().size(), 1u);
}

// The fill is 0 here, so the player contact must leave the bottle on its Trigger layer and still
// able to take bullets.
TEST_F(BottleTest, AnEmptyBottleIgnoresThePlayer) {
  stage_.probe(GameLayers::Player, kBottleAt + Vec3{0, 1, 0}, {1, 2, 1}, "Player");
  stage_.step(2);
  EXPECT_EQ(bottle_->layer(), GameLayers::Trigger);
  EXPECT_TRUE(part("Bottle Mesh").activeSelf());
  EXPECT_TRUE(pickups().empty());
}

TEST_F(BottleTest, ContactsFromOtherLayersAreIgnored) {
  stage_.probe(GameLayers::Ground, kBottleAt + Vec3{0, 1, 0}, {1, 2, 1}, "Ground");
  stage_.step(2);
  EXPECT_FLOAT_EQ(controller().FillPercent(), 0);
  // The body must survive too: only bullets are consumed by the bottle.
  EXPECT_EQ(stage_.countObjects("Ground"), 1);
}

TEST_F(BottleTest, TintsItsOwnMaterialsOnly) {
  constexpr engine::Color kBlue{0.1f, 0.3f, 0.9f, 1};
  GameObject* other = stage_.spawn("prefabs/pickups/paint_bottle.json", {5, 0, 10});
  // The colour has to be set before the step below, because the bottle tints its materials when it
  // starts.
  sd_test::setFields(*other->getComponent<CollectableBottleController>(), {{"_collectableColor", {0.1, 0.3, 0.9, 1}}});
  stage_.step();
  auto colorOf = [](GameObject* bottle, const char* path) {
    return bottle->findChild(path)->getComponent<engine::MeshRenderer>()->material()->color();
  };
  EXPECT_EQ(colorOf(bottle_, "Paint/Paint Level"), kRed);
  EXPECT_EQ(colorOf(bottle_, "Paint/Liquid"), kRed);
  EXPECT_EQ(colorOf(other, "Paint/Paint Level"), kBlue);
  EXPECT_EQ(colorOf(other, "Paint/Liquid"), kBlue);
  // Two bottles with different tints and a shared material that is still white show that each
  // renderer colours its own instance. Writing to the shared asset would recolour every bottle
  // that uses it.
  auto shared = other->findChild("Paint/Liquid")->getComponent<engine::MeshRenderer>()->sharedMaterial();
  ASSERT_NE(shared, nullptr);
  EXPECT_EQ(shared->color(), engine::Color::white()) << "the shared asset keeps its colour";
}

}  // namespace
