// A colour pickup: its tint, its hop, and being taken by the player once.
#include <gtest/gtest.h>

#include "game/game_layers.h"
#include "pickups/collectable.h"
#include "platform/fx/mesh_renderer.h"
#include "support/channel_log.h"
#include "support/track_stage.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr engine::Color kGreen{0.2f, 0.8f, 0.3f, 1};

class CollectableTest : public testing::Test {
 protected:
  void SetUp() override {
    pickup_ = stage_.spawn("prefabs/pickups/color_pickup.json", {0, 0.2f, 0});
    // The tint is applied before any frame has run, so SetColor must work on a pickup that has
    // just been spawned.
    collectable().SetColor(kGreen);
  }
  Collectable& collectable() { return *pickup_->getComponent<Collectable>(); }
  // The log is created on request and not in SetUp, because one test needs the pickup to be taken
  // with nobody listening.
  sd_test::ChannelLog& listen() { return *stage_.world().createObject("Log")->addComponent<sd_test::ChannelLog>(); }
  // The box is centred on the pickup's current position, so a moving pickup is met in the next
  // frame's contact pass.
  GameObject* touch(int layer) { return stage_.probe(layer, pickup_->transform().position(), {1, 1, 1}, "Toucher"); }

  sd_test::TrackStage stage_;
  GameObject* pickup_ = nullptr;
};

TEST_F(CollectableTest, SetColorTintsTheMeshOnTheFirstChild) {
  EXPECT_EQ(collectable().GetColor(), kGreen);
  auto* renderer = pickup_->child(0)->getComponent<engine::MeshRenderer>();
  EXPECT_EQ(renderer->material()->color(), kGreen);
  EXPECT_EQ(renderer->sharedMaterial()->color(), engine::Color::white());
}

TEST_F(CollectableTest, APickupTakenMidJumpStopsThereAndIsAnnouncedOnce) {
  sd_test::ChannelLog& log = listen();
  collectable().JumpToGround({0, 0.2f, 3});
  // Ten of the hop's eighteen frames, so the pickup is in the air, between z 0 and 3, when it is
  // touched.
  stage_.step(10);
  ASSERT_TRUE(collectable().JumpTween().isActive());
  GameObject* player = touch(GameLayers::Player);
  stage_.step();
  const Vec3 stoppedAt = pickup_->transform().position();
  EXPECT_GT(stoppedAt.z, 0.5f);
  EXPECT_LT(stoppedAt.z, 2.5f);
  ASSERT_EQ(log.pickups.size(), 1u);
  EXPECT_EQ(log.pickups[0].object.get(), pickup_);
  EXPECT_EQ(log.pickups[0].color, kGreen);
  EXPECT_TRUE(collectable().IsHit());

  // Far more than the rest of the hop: a tween still running would carry the pickup on to z 3.
  stage_.step(30);
  EXPECT_EQ(pickup_->transform().position(), stoppedAt);

  player->transform().setPosition({10, 0, 0});
  // The frame apart makes the return a fresh contact, which must not announce the pickup a second
  // time.
  stage_.step();
  player->transform().setPosition(stoppedAt);
  stage_.step(2);
  EXPECT_EQ(log.count("OnCollectable"), 1);
}

// Marking the pickup as hit and stopping its tween must not depend on a subscriber to
// OnCollectable.
TEST_F(CollectableTest, WithoutAListenerATouchedPickupStillCountsAsTaken) {
  collectable().JumpToGround({0, 0.2f, 3});
  stage_.step(10);
  touch(GameLayers::Player);
  stage_.step();
  EXPECT_TRUE(collectable().IsHit());
  const Vec3 stoppedAt = pickup_->transform().position();
  stage_.step(20);
  EXPECT_EQ(pickup_->transform().position(), stoppedAt);
}

TEST_F(CollectableTest, OnlyThePlayerTakesAPickup) {
  sd_test::ChannelLog& log = listen();
  touch(GameLayers::Bullet);
  touch(1);
  stage_.step(2);
  EXPECT_FALSE(collectable().IsHit());
  EXPECT_EQ(log.count("OnCollectable"), 0);
}

TEST_F(CollectableTest, TheHopEndsAtTheTargetAfterThreeTenthsOfASecond) {
  collectable().JumpToGround({1, 0.2f, 3});
  // 0.3 s at 60 frames a second. The comparison is exact because the hop must finish on the target
  // itself, not merely near it.
  stage_.step(18);
  EXPECT_EQ(pickup_->transform().position(), (Vec3{1, 0.2f, 3}));
  EXPECT_FALSE(collectable().JumpTween().isActive());
}

}  // namespace
