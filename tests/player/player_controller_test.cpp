#include "game/game_layers.h"
#include "player/player_controller.h"

#include <gtest/gtest.h>

#include "game/event_manager.h"
#include "game/record/persist_data.h"
#include "paint/brush_controller.h"
#include "paint/player_stack_controller.h"
#include "platform/anim/animator.h"
#include "platform/fx/bone_spring.h"
#include "platform/fx/haptics.h"
#include "platform/fx/material.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/fx/paint_sphere.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/tween/tweens.h"
#include "player/player_animation_controller.h"
#include "support/player_rig.h"

namespace {

using sd_test::PlayerRig;

constexpr engine::Color kRed{1, 0, 0, 1};

// The path must exist under the player, since the result is dereferenced without a check.
engine::GameObject& part(PlayerRig& rig, const char* path) { return *rig.player().findChild(path); }
bool isPaintPose(PlayerRig& rig) {
  return rig.player().getComponent<PlayerAnimationController>()->RightHandAnimator()->getBool("isPaint");
}

TEST(PlayerController, CreationResetsThePlayStateAndSwitchesTheHairOff) {
  // Stands for the state a previous run left behind; being static, it would otherwise carry over
  // into the new controller.
  PlayerController::PlayerState = PlayerStates::Dead;
  PlayerRig rig;
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Idle);
  // One bone spring per brush model, the hidden models' too, all switched off.
  ASSERT_EQ(rig.controller().HairSprings().size(), 6u);
  for (const auto& spring : rig.controller().HairSprings()) EXPECT_FALSE(spring->enabled());
  ASSERT_NE(rig.controller().SplashParticle(), nullptr);
  EXPECT_EQ(rig.controller().SplashParticle()->gameObject().name(), "Splash");
  EXPECT_FALSE(rig.controller().SplashParticle()->isPlaying());
  rig.startRun();
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Run);
}

TEST(PlayerController, PickupsGoIntoTheStack) {
  PlayerRig rig;
  rig.step();
  rig.collect(kRed);
  rig.collect(kRed);
  EXPECT_EQ(rig.stack().StackCount, 2);
  EXPECT_EQ(rig.stack().StackColorDictionary.countOf(kRed), 2);
}

// Idle from the entry for 0.7 s + 0.5 s, then Paint; after the exit still Paint for 0.5 s, then
// Run, and back at the run height 0.3 s later.
class PaintSequenceTest : public testing::Test {
 protected:
  void SetUp() override {
    heard = &rig.addRecorder();
    area = rig.addPaintArea(4, 20, 0.0f);
    rig.step();
    rig.collect(kRed);
    rig.collect(kRed);
    rig.stepSeconds(0.3f);  // the gauge shows 2/3
    rig.startRun();
    rig.step(6);
  }
  // Calls the controller directly with the area's collider and the z of its exit marker, so the
  // moment of entry does not depend on the player running into the area.
  void enter() { rig.controller().EnterPaintSequence(area.collider, area.exitMarker->transform().position().z); }

  PlayerRig rig;
  sd_test::ChannelRecorder* heard = nullptr;
  sd_test::PaintArea area;
};

TEST_F(PaintSequenceTest, EntryStopsThePlayerThenPaints) {
  const float leftX = part(rig, "LeftHand").transform().localPosition().x;
  enter();
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Idle);
  ASSERT_EQ(heard->heard.size(), 1u);
  // The 0.667 is the 2/3 the gauge showed before the entry, although the box is already empty when
  // the call returns.
  EXPECT_EQ(heard->heard[0], "PaintSequence:0.667");
  EXPECT_TRUE(rig.stack().StacksInBox().empty());  // the box was poured
  EXPECT_TRUE(isPaintPose(rig));
  for (const auto& spring : rig.controller().HairSprings()) {
    EXPECT_TRUE(spring->enabled());
    ASSERT_FALSE(spring->colliders().empty());
    EXPECT_EQ(spring->colliders()[0].get(), area.collider);
  }
  const engine::Vec3 standing = rig.player().transform().position();

  // The change to Paint is due 0.7 + 0.5 = 1.2 s after the entry, which is 72 frames. Checking at
  // 70 and again at 74 pins it down while leaving two frames of slack on either side.
  rig.step(70);  // 1.17 s
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Idle);
  EXPECT_EQ(rig.player().transform().position(), standing);
  rig.step(4);  // 1.23 s
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Paint);
  EXPECT_NEAR(part(rig, "RightHand").transform().localPosition().x, 0, 1e-5f);
  EXPECT_TRUE(rig.controller().SplashParticle()->isPlaying());
  // The brush shown was prepared for the area: its share of the distance to the exit marker.
  EXPECT_NEAR(rig.brush(0).DistanceMultiplyAmount(),
              (area.endZ - rig.brush(0).transform().position().z) / 2.0f, 0.1f);

  // With the 74 frames before, about 3.23 s have passed, enough for the side moves to be over.
  rig.stepSeconds(2.0f);  // the side moves end 2.7 s after the entry
  // The target is 10 units from where the player stood, in world space, so it is compared with
  // world positions. The last check uses the local x to show that the hand really left its resting
  // place.
  const float asideX = standing.x - 10;
  EXPECT_NEAR(part(rig, "LeftHand").transform().position().x, asideX, 1e-3f);
  EXPECT_NEAR(part(rig, "ColorTable").transform().position().x, asideX, 1e-3f);
  EXPECT_NE(leftX, part(rig, "LeftHand").transform().localPosition().x);
}

TEST_F(PaintSequenceTest, ExitReturnsToTheRun) {
  // The resting places have to be read before the entry, which starts moving the parts; the end of
  // the test compares against them.
  const float leftX = part(rig, "LeftHand").transform().localPosition().x;
  const float tableX = part(rig, "ColorTable").transform().localPosition().x;
  const float rightX = part(rig, "RightHand").transform().localPosition().x;
  enter();
  // Longer than the 2.7 s of side moves, so the exit starts from a settled painting pose.
  rig.stepSeconds(3.0f);
  ASSERT_EQ(PlayerController::PlayerState, PlayerStates::Paint);
  EXPECT_GT(rig.player().transform().position().y, -0.4f);  // risen to follow the surface

  // Drops the entry's message, so that the exact comparison below sees only what the exit sends.
  heard->clear();
  rig.controller().ExitPaintSequence();
  EXPECT_EQ(heard->heard, std::vector<std::string>{"OnExitPaintSequence"});
  EXPECT_FALSE(isPaintPose(rig));
  EXPECT_FALSE(rig.controller().SplashParticle()->isPlaying());
  for (const auto& spring : rig.controller().HairSprings()) {
    EXPECT_FALSE(spring->enabled());
    EXPECT_EQ(spring->colliders().size(), 1u);  // the entry stays
  }
  // The run resumes 0.5 s, or 30 frames, after the exit. Frame 29 must still be painting with the
  // paint sphere on, and frame 31 must be running with it off.
  rig.step(29);
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Paint);
  EXPECT_TRUE(rig.brush(0).PaintSphereOf()->gameObject().activeSelf());
  rig.step(2);
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Run);
  EXPECT_FALSE(rig.brush(0).PaintSphereOf()->gameObject().activeSelf());
  EXPECT_NEAR(part(rig, "RightHand").transform().localPosition().x, rightX, 1e-5f);
  // This makes 50 frames since the exit, about 0.83 s, just past the 0.5 + 0.3 s the return to the
  // run height takes.
  rig.step(19);  // the 0.3 s back to the run height
  EXPECT_NEAR(rig.player().transform().position().y, -0.482f, 1e-5f);
  // By now 68 frames, about 1.13 s, have passed since the exit.
  rig.stepSeconds(0.3f);  // the hands' 0.75 s moves are back too
  EXPECT_NEAR(part(rig, "LeftHand").transform().localPosition().x, leftX, 1e-5f);
  EXPECT_NEAR(part(rig, "ColorTable").transform().localPosition().x, tableX, 1e-5f);
}

struct GunGangCase {
  float stackCount;
  float left;        // stack count afterwards
  bool dies;
};
// GoogleTest finds this overload through the parameter's namespace and uses it to print the case
// in its output, so it has to stay beside the struct.
void PrintTo(const GunGangCase& c, std::ostream* out) {
  *out << "stack " << c.stackCount << (c.dies ? ": dies" : ": keeps ") ;
  if (!c.dies) *out << c.left;
}
class GunGangTable : public testing::TestWithParam<GunGangCase> {};

// Fewer than 5 stacks: -5 and death; otherwise half, the loss rounded toward zero.
TEST_P(GunGangTable, HitLosesPartOfTheStackOrKills) {
  PlayerRig rig;
  auto& heard = rig.addRecorder();
  rig.step();
  rig.startRun();
  // Set directly to skip the pickups; the box itself holds no matching stacks.
  rig.stack().StackCount = GetParam().stackCount;
  rig.controller().HitGunGangObstacle();
  EXPECT_EQ(rig.stack().StackCount, GetParam().left);
  // A hit gives one heavy haptic whether the player survives it or not.
  EXPECT_EQ(rig.world().system<engine::Haptics>().count(engine::HapticImpact::Heavy), 1);
  if (GetParam().dies) {
    EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Dead);
    EXPECT_EQ(heard.heard, std::vector<std::string>{"OnGameLose"});
    EXPECT_EQ(heard.endStates, std::vector<std::string>{"Dead/0"});
  } else {
    EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Run);
    EXPECT_TRUE(heard.heard.empty());
  }
}

// With 5 stacks, half is 2.5, the loss is cut to 2 and 3 remain; 11 loses 5 and keeps 6. Five is
// the smallest count that survives. For 0 and 4 the subtraction would go below zero, yet the count
// ends at 0.
INSTANTIATE_TEST_SUITE_P(Counts, GunGangTable,
                         testing::Values(GunGangCase{0, 0, true}, GunGangCase{4, 0, true}, GunGangCase{5, 3, false},
                                         GunGangCase{7, 4, false}, GunGangCase{10, 5, false},
                                         GunGangCase{11, 6, false}),
                         [](const testing::TestParamInfo<GunGangCase>& p) {
                           // Test names may hold only letters, digits and underscores and must be
                           // unique, so the count is cast to int to avoid a decimal point.
                           return "stack" + std::to_string(static_cast<int>(p.param.stackCount));
                         });

// Two gun-gang obstacles in one contact pass: the first kills (a loss); the second finds the run
// over and must not report it again, least of all as a win. The same after the finish was reached.
TEST(PlayerController, HitsAfterTheRunEndedChangeNothing) {
  PlayerRig rig;
  auto& heard = rig.addRecorder();
  rig.step();
  rig.startRun();
  rig.stack().StackCount = 2;
  rig.controller().HitGunGangObstacle();
  rig.controller().HitGunGangObstacle();
  EXPECT_EQ(heard.heard, std::vector<std::string>{"OnGameLose"});
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Dead);
  EXPECT_EQ(rig.stack().StackCount, 0);

  heard.clear();
  PlayerController::PlayerState = PlayerStates::Finish;
  // One stack would be fatal during a run, so an unchanged count shows that the hit was ignored
  // altogether.
  rig.stack().StackCount = 1;
  rig.controller().HitGunGangObstacle();
  EXPECT_TRUE(heard.heard.empty());
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Finish);
  EXPECT_EQ(rig.stack().StackCount, 1);
}

TEST(PlayerController, DeathDuringTheFinishRunWins) {
  PlayerRig rig;
  auto& heard = rig.addRecorder();
  rig.step();
  // Handing over the finish colours is what moves the player into the finish run; from there the
  // same fatal hit reports a win instead of a loss.
  rig.controller().GetEndGameColorList({kRed});
  ASSERT_EQ(PlayerController::PlayerState, PlayerStates::OnFinishWall);
  rig.stack().StackCount = 3;
  rig.controller().HitGunGangObstacle();
  EXPECT_EQ(heard.heard, std::vector<std::string>{"OnGameWin"});
  EXPECT_EQ(heard.endStates, std::vector<std::string>{"Dead/0"});
}

TEST(PlayerController, ReachingExactlyZeroIsNoLoss) {
  PlayerRig rig;
  auto& heard = rig.addRecorder();
  rig.step();
  rig.startRun();
  rig.stack().StackCount = 5;
  // Without the truncation, 5 - 5.9 would fall below zero and end the run; with it the result is
  // exactly 0, which is still alive.
  rig.controller().GetEnemyNumber(-5.9f);  // truncated to -5
  EXPECT_EQ(rig.stack().StackCount, 0);
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Run);
  EXPECT_TRUE(heard.heard.empty());
}

// Death stops the player's own tweens (the run height) but not the hands'.
TEST(PlayerController, DeathKillsOnlyThePlayersOwnTweens) {
  PlayerRig rig;
  rig.step();
  engine::Tweens& tweens = rig.world().system<engine::Tweens>();
  tweens.moveY(rig.player(), 3, 1);
  tweens.localMoveX(part(rig, "LeftHand"), -3, 0.5f);
  // Ten frames are about 0.17 s, so both tweens are still under way when the player dies.
  // Afterwards the height must stay frozen while the hand still reaches -3.
  rig.step(10);
  rig.controller().Die();
  const float y = rig.player().transform().position().y;
  rig.stepSeconds(1);
  EXPECT_EQ(rig.player().transform().position().y, y);
  EXPECT_NEAR(part(rig, "LeftHand").transform().localPosition().x, -3, 1e-5f);
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Dead);
}

struct MoneyCase {
  int level;
  float added;
};
void PrintTo(const MoneyCase& c, std::ostream* out) { *out << "level " << c.level << " adds " << c.added; }
class CollectMoneyTable : public testing::TestWithParam<MoneyCase> {};

TEST_P(CollectMoneyTable, AddsIncomeAndAStartersBonus) {
  PlayerRig rig;
  rig.step();
  // `PersistData` is a shared instance, so the level is set explicitly for each case.
  PersistData::Instance().CurrentLevel = GetParam().level;
  rig.controller().CollectMoney();
  EXPECT_FLOAT_EQ(rig.controller().InGameMoney(), GetParam().added);
  // The amount goes to the money of the current run; the persisted total is left alone.
  EXPECT_FLOAT_EQ(PersistData::Instance().Money, 0);
}

// Level 3 adds 5 and levels 1 and 2 add 12, so the starter's bonus is 7 and stops after level 2.
INSTANTIATE_TEST_SUITE_P(Levels, CollectMoneyTable,
                         testing::Values(MoneyCase{1, 12}, MoneyCase{2, 12}, MoneyCase{3, 5}),
                         [](const testing::TestParamInfo<MoneyCase>& p) {
                           return "level" + std::to_string(p.param.level);
                         });

// Finish ground: each tile counts once, +0.1 on the multiplier and its colour from the list; the
// 39th contact wins, pays out (to no listener in the game) and ends the run.
class FinishGroundTest : public testing::Test {
 protected:
  void SetUp() override {
    heard = &rig.addRecorder();
    rig.step();
    for (int i = 0; i < 41; ++i) colors.push_back({0, static_cast<float>(i) / 40.0f, 1, 1});
    rig.controller().GetEndGameColorList(colors);
  }
  engine::GameObject* tile(float z) {
    engine::GameObject* t = rig.world().createObject("Tile");
    t->setLayer(GameLayers::FinishGround);
    t->transform().setPosition({0, -1, z});
    t->addComponent<engine::MeshRenderer>();
    t->addComponent<engine::BoxCollider>();
    return t;
  }
  // The player stands on the tile: its contact comes in the next frame.
  void touch(engine::GameObject* t) {
    t->transform().setPosition(rig.player().transform().position() + engine::Vec3{0, 0.5f, 0});
    rig.step();
  }
  engine::Color colorOf(engine::GameObject* t) { return t->getComponent<engine::MeshRenderer>()->material()->color(); }

  PlayerRig rig;
  sd_test::ChannelRecorder* heard = nullptr;
  std::vector<engine::Color> colors;
};

TEST_F(FinishGroundTest, ThirtyNinthTileWins) {
  std::vector<engine::GameObject*> tiles;
  for (int i = 0; i < 38; ++i) {
    tiles.push_back(tile(10.0f + static_cast<float>(i)));
    touch(tiles.back());
  }
  EXPECT_NEAR(rig.controller().finishMultiplier, 0.9f + 3.8f, 1e-4f);
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::OnFinishWall);
  EXPECT_TRUE(heard->heard.empty());
  rig.stepSeconds(0.25f);
  EXPECT_EQ(colorOf(tiles[37]), colors[37]);
  EXPECT_EQ(tiles[37]->layer(), GameLayers::Default);

  tiles.push_back(tile(50));
  touch(tiles.back());
  EXPECT_EQ(heard->heard, (std::vector<std::string>{"OnGameWin", "OnGetFinishMoney:24.00"}));
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Finish);
  EXPECT_EQ(rig.controller().ColorIndex(), 39);
  rig.stepSeconds(0.25f);
  EXPECT_EQ(colorOf(tiles[38]), colors[38]);
}

TEST_F(FinishGroundTest, MultiplierGrowsATenthPerTile) {
  for (int n = 1; n <= 5; ++n) {
    // A new tile each time, because a tile that has counted would add nothing. The multiplier
    // starts at 0.9, so the first tile brings it to 1.0.
    touch(tile(static_cast<float>(n)));
    EXPECT_NEAR(rig.controller().finishMultiplier, 0.9f + 0.1f * static_cast<float>(n), 1e-5f);
  }
}

// Through real contacts: a tile the player stands on and walks off and back on counts once.
TEST_F(FinishGroundTest, OneTileCountsOnce) {
  engine::GameObject* t = tile(0);
  t->transform().setPosition(rig.player().transform().position() + engine::Vec3{0, 0.5f, 0});
  rig.step(3);
  rig.player().transform().setPosition({0, 30, 0});
  rig.step(2);
  rig.player().transform().setPosition({0, -0.482f, 0});
  rig.step(3);
  EXPECT_EQ(rig.controller().ColorIndex(), 1);
  EXPECT_NEAR(rig.controller().finishMultiplier, 1.0f, 1e-5f);
  // Other layers are ignored.
  engine::GameObject* other = tile(0);
  other->setLayer(GameLayers::Ground);
  touch(other);
  EXPECT_EQ(rig.controller().ColorIndex(), 1);
}

// A tile touched before the finish handed over its colours counts but keeps its colour (it has
// none to take) instead of reading past the list.
TEST(PlayerController, TileWithoutAColourLeftKeepsItsOwn) {
  PlayerRig rig;
  rig.step();
  engine::GameObject* t = rig.world().createObject("Tile");
  t->setLayer(GameLayers::FinishGround);
  auto* renderer = t->addComponent<engine::MeshRenderer>();
  renderer->material()->setColor(kRed);
  t->addComponent<engine::BoxCollider>();
  t->transform().setPosition(rig.player().transform().position() + engine::Vec3{0, 0.5f, 0});
  rig.stepSeconds(0.3f);  // the contact comes in the first of these frames
  EXPECT_EQ(renderer->material()->color(), kRed);
  EXPECT_EQ(rig.controller().ColorIndex(), 1);
}

}  // namespace
