// Paint-area triggers: the entry starts the sequence once with the surface and the exit z taken at
// entry; every contact with an exit ends it.
#include <gtest/gtest.h>

#include "game/game_layers.h"
#include "paint/brush_controller.h"
#include "pickups/paint_area_controller.h"
#include "platform/physics/mesh_collider.h"
#include "player/player_controller.h"
#include "support/channel_log.h"
#include "support/track_stage.h"

namespace {

using engine::GameObject;
using engine::Vec3;

constexpr float kAreaZ = 5;     // the entry
// The entry at 5 plus the wall length of 20 gives 25.
constexpr float kAreaEnd = 25;  // the exit marker and the exit trigger (the prefab's wall is 20 long)

class PaintAreaTest : public testing::Test {
 protected:
  // The player starts at z -3, short of the entry at 5, so the first frame starts every object
  // without touching a trigger. Tests then cause contacts by moving the player.
  void SetUp() override {
    log_ = stage_.world().createObject("Log")->addComponent<sd_test::ChannelLog>();
    area_ = stage_.spawn("prefabs/pickups/paint_area.json", {0, 0, kAreaZ});
    player_ = &stage_.addPlayer({0, -0.482f, -3});
    stage_.step();
  }
  GameObject& entry() { return *area_->findChild("Entry"); }
  GameObject& marker() { return *area_->findChild("Entry/Exit Marker"); }
  // The player is teleported, not walked, so triggers lying between the two positions are not
  // touched; the single frame lets the contact at the new place be handled.
  void movePlayerTo(float z) {
    player_->transform().setPosition({0, -0.482f, z});
    stage_.step();
  }

  sd_test::TrackStage stage_;
  sd_test::ChannelLog* log_ = nullptr;
  GameObject* area_ = nullptr;
  GameObject* player_ = nullptr;
};

TEST_F(PaintAreaTest, ThePrefabPlacesTheSurfaceAndTheExitBelowTheEntry) {
  PaintAreaController* controller = entry().getComponent<PaintAreaController>();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(entry().layer(), GameLayers::PaintEnter);
  // The controller finds the marker and the surface by lookup, so moving them in the prefab's
  // hierarchy can break the entry.
  EXPECT_EQ(controller->FindExitMarker(), &marker());
  ASSERT_NE(controller->FindPaintSurface(), nullptr);
  EXPECT_EQ(controller->FindPaintSurface()->gameObject().layer(), GameLayers::Hair);
  EXPECT_FLOAT_EQ(marker().transform().position().z, kAreaEnd);
  EXPECT_FLOAT_EQ(area_->findChild("Exit")->transform().position().z, kAreaEnd) << "the exit stands at the wall's end";
}

TEST_F(PaintAreaTest, TheEntryStartsThePaintSequenceOnce) {
  movePlayerTo(kAreaZ);
  EXPECT_EQ(log_->count("PaintSequence"), 1);
  // Leaving the PaintEnter layer is what disarms the entry; the second visit below relies on it.
  EXPECT_EQ(entry().layer(), GameLayers::Default);
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Idle);
  const auto& springs = player_->getComponent<PlayerController>()->HairSprings();
  ASSERT_FALSE(springs.empty());
  ASSERT_FALSE(springs[0]->colliders().empty());
  // The entry hands its paint surface to the player's hair springs as a collider. The ASSERTs
  // above protect the indexing.
  EXPECT_EQ(springs[0]->colliders()[0].get(), entry().getComponent<PaintAreaController>()->FindPaintSurface());

  movePlayerTo(-3);
  movePlayerTo(kAreaZ);
  EXPECT_EQ(log_->count("PaintSequence"), 1);
}

TEST_F(PaintAreaTest, TheExitZIsTheMarkersAtTheMomentOfEntry) {
  // One pickup taken, so the brush spreads that one unit over the distance to the exit.
  stage_.spawn("prefabs/pickups/color_pickup.json", {0, 0.2f, -3});
  stage_.step();
  ASSERT_EQ(log_->count("OnCollectable"), 1);
  movePlayerTo(kAreaZ);
  // Moved from 25 to 40 after the entry, so a controller or brush that read the marker again later
  // would use the wrong distance.
  marker().transform().setPosition({0, 0, kAreaEnd + 15});
  // Long enough for the player to pass from Idle into the Paint state, where the brush has worked
  // out its share.
  stage_.stepSeconds(1.25f);
  ASSERT_EQ(PlayerController::PlayerState, PlayerStates::Paint);
  BrushController* brush = player_->getComponentInChildren<BrushController>();
  ASSERT_NE(brush, nullptr);
  ASSERT_EQ(brush->TotalColorStackAmount(), 1);
  // The share of one unit is the whole way from where the brush was to the exit.
  const float brushZ = brush->transform().position().z;
  // The share per unit is the distance divided by the units, here by 1, so adding it to the
  // brush's z should give about 25. The 0.5 tolerance is far smaller than the 15 by which the
  // marker was moved.
  EXPECT_NEAR(brushZ + brush->DistanceMultiplyAmount(), kAreaEnd, 0.5f);
}

// Unlike the entry, the exit keeps its layer, so each new contact raises OnExitPaintSequence
// again.
TEST_F(PaintAreaTest, AnExitEndsTheSequenceOnEveryContact) {
  movePlayerTo(kAreaEnd);
  EXPECT_EQ(log_->count("OnExitPaintSequence"), 1);
  movePlayerTo(kAreaEnd - 5);
  movePlayerTo(kAreaEnd);
  EXPECT_EQ(log_->count("OnExitPaintSequence"), 2);
  EXPECT_EQ(area_->findChild("Exit")->layer(), GameLayers::PaintExit);
}

// The probes are on the Player layer but carry no PlayerController. The entry must also stay
// armed, so its layer may change only once a player has been found.
TEST_F(PaintAreaTest, ABodyWithoutAPlayerDoesNothing) {
  stage_.probe(GameLayers::Player, {0, 1, kAreaZ}, {1, 2, 1});
  stage_.probe(GameLayers::Player, {0, 1, kAreaEnd}, {1, 2, 1});
  stage_.step(2);
  EXPECT_EQ(entry().layer(), GameLayers::PaintEnter);
  EXPECT_EQ(log_->count("PaintSequence"), 0);
  EXPECT_EQ(log_->count("OnExitPaintSequence"), 0);
}

// An inactive marker gives no exit z, so the entry must give up before it raises the channel or
// changes its layer.
TEST_F(PaintAreaTest, AnEntryWithoutAnActiveExitMarkerCannotStart) {
  marker().setActive(false);
  movePlayerTo(kAreaZ);
  EXPECT_EQ(log_->count("PaintSequence"), 0);
  EXPECT_EQ(entry().layer(), GameLayers::PaintEnter);
}

}  // namespace
