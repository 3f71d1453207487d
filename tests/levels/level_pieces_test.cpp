// Each shipped level, loaded as the game loads it (boot scene, stored level index, additive
// scene), counted by component type: the scene singletons the game needs, the player, the track
// pieces, the paint areas with their exits, the finish, and the ground under the whole track. The
// first levels teach one piece at a time: a piece is absent before its first level and present
// in every level from then on.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <tuple>
#include <vector>

#include "combat/gate_controller.h"
#include "combat/gate_group_controller.h"
#include "combat/obstacles.h"
#include "combat/player_attack_controller.h"
#include "finish/end_game_controller.h"
#include "finish/end_game_obstacle.h"
#include "finish/high_score_controller.h"
#include "flow/additive_manager.h"
#include "flow/game_manager.h"
#include "flow/input_manager.h"
#include "game/game_layers.h"
#include "levels/level_session.h"
#include "paint/player_stack_controller.h"
#include "pickups/collect_money_controller.h"
#include "pickups/collectable.h"
#include "pickups/collectable_bottle_controller.h"
#include "pickups/paint_area_controller.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/physics_world.h"
#include "player/player_animation_controller.h"
#include "player/player_controller.h"
#include "player/player_movement_controller.h"
#include "player/player_settingsa.h"
#include "player/swerve_input_system.h"
#include "camera/camera_controller.h"
#include "ui/end_game_ui_manager.h"
#include "ui/in_game_ui_manager.h"
#include "shop/incremental_manager.h"
#include "ui/leaderboard/leader_board_controller.h"
#include "effects/particle_manager.h"
#include "effects/particle_pool.h"

namespace {

using engine::GameObject;

// Runs one set of checks on each index that shippedLevelIndices returns. The fixture boots a new
// LevelSession for each test and steps it three frames; the tests then query the settled world by
// component type and compare counts, positions and layers. The finish object is the common
// reference: its z bounds the track, and its descendants are kept apart from the pieces a run
// meets. Which pieces a level must have or lack follows from comparing levelNumber() with the
// first-level constants.
constexpr float kMinTrack = 250;  // world units from the start to the finish wall
constexpr float kMaxTrack = 450;
// The first level of each piece (pickups and money are in every level).
constexpr int kFirstLevelWithBottles = 2;
constexpr int kFirstLevelWithGates = 3;
constexpr int kFirstLevelWithNumbers = 1;  // small numbered obstacles from the start: a mild threat
constexpr int kFirstLevelWithBlocks = 4;   // plain obstacles that throw the player back
constexpr int kFirstLevelWithPaintAreas = 5;
constexpr int kFirstLevelWithNegativeGates = 6;
constexpr int kFirstLevelWithTwoPaintAreas = 7;

class ShippedLevel : public testing::TestWithParam<int> {
 protected:
  // A failed ASSERT here makes the test body be skipped, so the tests can rely on a booted session
  // that has been stepped.
  void SetUp() override {
    session_ = std::make_unique<sd_test::LevelSession>(GetParam());
    ASSERT_TRUE(session_->booted());
    // The additive scene joins and every component has started; nothing moves before the tap.
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(session_->step());
  }

  engine::World& world() { return session_->world(); }
  template <class T>
  std::vector<T*> all() {
    return world().findAll<T>(true);
  }
  // The cast to int lets the tests compare counts with plain signed literals.
  template <class T>
  int count() {
    return static_cast<int>(all<T>().size());
  }
  // The test parameter is one above the level number: parameter 4 is level 3, the first with
  // gates.
  int levelNumber() const { return GetParam() - 1; }
  // Without a finish this returns 0, and expectOnTheTrack then fails for every piece, since no z
  // is both above and below 0.
  float finishZ() {
    EndGameController* finish = world().findFirstActive<EndGameController>();
    return finish ? finish->transform().position().z : 0.0f;
  }
  // Needs a player that has a PlayerMovementController with settings, as the pointers are used
  // directly. The result is the largest sideways distance, applied to both sides of x 0.
  float swerveBound() {
    return session_->player()->gameObject().getComponent<PlayerMovementController>()->Settings()->MaxSwerveAmount();
  }
  // Belonging to the finish is decided by the object hierarchy, not by position; with no finish
  // the answer is false.
  bool onTheFinish(const GameObject& o) {
    EndGameController* finish = world().findFirstActive<EndGameController>();
    return finish && o.isDescendantOf(&finish->gameObject());
  }
  // EndGameObstacle is used both on the track and on the finish, so the ones below the finish are
  // dropped to leave those met during the run.
  std::vector<EndGameObstacle*> trackObstacles() {
    std::vector<EndGameObstacle*> out;
    for (EndGameObstacle* o : all<EndGameObstacle>())
      if (!onTheFinish(o->gameObject())) out.push_back(o);
    return out;
  }
  // Pieces a run meets: they stand on the track between the start and the finish wall.
  void expectOnTheTrack(const GameObject& o, const char* what) {
    const engine::Vec3 p = o.transform().position();
    // Both ends are exclusive: a piece exactly at the start or at the finish wall fails.
    EXPECT_GT(p.z, 0.0f) << what << " " << o.name();
    EXPECT_LT(p.z, finishZ()) << what << " " << o.name();
    // A piece's origin may lie up to half a unit beyond the player's reach: with a bound of 4, x
    // 4.5 passes and 4.6 fails.
    EXPECT_LE(std::fabs(p.x), swerveBound() + 0.5f) << what << " " << o.name();
  }

  // Owned by the fixture, which gtest creates anew for each test, so no test sees another's
  // session. Component pointers from all() must not outlive it.
  std::unique_ptr<sd_test::LevelSession> session_;
};

TEST_P(ShippedLevel, HoldsEverySceneSingletonOnce) {
  EXPECT_EQ(count<GameManager>(), 1);
  EXPECT_EQ(count<InputManager>(), 1);
  EXPECT_EQ(count<Scripts::Managers::AdditiveManager>(), 1);
  EXPECT_EQ(count<ParticleManager>(), 1);
  EXPECT_EQ(count<SwerveInputSystem>(), 1);
  EXPECT_EQ(count<InGameUIManager>(), 1);
  EXPECT_EQ(count<IncrementalManager>(), 1);
  EXPECT_EQ(count<EndGameUIManager>(), 1);
  EXPECT_EQ(count<LeaderBoardController>(), 1);
  EXPECT_EQ(count<CameraController>(), 1);
  EXPECT_EQ(count<ParticlePool>(), 1);
  EXPECT_EQ(count<HighScoreController>(), 1);
  EXPECT_EQ(count<EndGameController>(), 1);
  EXPECT_EQ(count<PlayerController>(), 1);
  EXPECT_EQ(GameManager::Instance(world()), world().findFirstActive<GameManager>());
  // A boot scene that stayed loaded would make this three.
  EXPECT_EQ(world().loadedScenes().size(), 2u) << "the level and the additive scene";
}

TEST_P(ShippedLevel, ThePlayerStandsAtTheStartOnItsLayerWithItsComponents) {
  PlayerController* player = session_->player();
  ASSERT_NE(player, nullptr);
  GameObject& o = player->gameObject();
  EXPECT_EQ(o.layer(), GameLayers::Player);
  EXPECT_NE(o.getComponent<engine::Collider>(), nullptr);
  EXPECT_NE(o.getComponent<PlayerAnimationController>(), nullptr);
  EXPECT_NE(o.getComponent<PlayerMovementController>(), nullptr);
  EXPECT_NE(o.getComponent<PlayerStackController>(), nullptr);
  EXPECT_NE(o.getComponent<PlayerAttackController>(), nullptr);
  // Only x and z are fixed; the height is left to the level.
  EXPECT_NEAR(o.transform().position().x, 0.0f, 1e-4f);
  EXPECT_NEAR(o.transform().position().z, 0.0f, 1e-4f);
  // SetUp stepped frames but sent no tap, so the run must not have begun.
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Idle);
}

TEST_P(ShippedLevel, TheFinishEndsATrackOf250To450Units) {
  EndGameController* finish = world().findFirstActive<EndGameController>();
  ASSERT_NE(finish, nullptr);
  EXPECT_GE(finishZ(), kMinTrack);
  EXPECT_LE(finishZ(), kMaxTrack);
  EXPECT_NEAR(finish->transform().position().x, 0.0f, 1e-4f);
  EXPECT_EQ(static_cast<int>(finish->GroundColors().size()), EndGameController::kGroundColorCount);
}

TEST_P(ShippedLevel, GroundLiesUnderTheWholeTrack) {
  // The paint movement casts straight down onto "Ground" (and the paint surfaces on "Hair").
  const engine::LayerMask mask = engine::LayerMask::fromNames({"Ground", "Hair"});
  // A mask without the ground layer would turn every cast into a gap, so the test stops here with
  // the real cause.
  ASSERT_TRUE(mask.contains(GameLayers::Ground));
  engine::PhysicsWorld& physics = world().system<engine::PhysicsWorld>();
  const float bound = swerveBound();
  int gaps = 0;
  // Samples a row every half unit from 5 units behind the start, on the centre line and at both
  // swerve limits. A 250-unit track gives 510 rows, or 1530 casts.
  for (float z = -5.0f; z < finishZ(); z += 0.5f) {
    for (float x : {-bound, 0.0f, bound}) {
      // The ray starts at height 5 and is 20 long, so it finds ground down to height -15.
      std::optional<engine::RaycastHit> hit = physics.raycast({x, 5.0f, z}, {0, -1, 0}, 20.0f, mask);
      if (hit && (hit->layer == GameLayers::Ground || hit->layer == GameLayers::Hair)) continue;
      // Every gap is counted but only the first five are reported, so a long hole does not flood
      // the output; the check after the loop shows the total.
      if (++gaps <= 5) ADD_FAILURE() << "no ground under x " << x << ", z " << z;
    }
  }
  EXPECT_EQ(gaps, 0);
}

TEST_P(ShippedLevel, HasBottlesOfSeveralColoursAndLoosePickupsAndMoney) {
  // A set of red, green and blue keeps one entry per distinct colour. Alpha is ignored and the
  // floats are compared exactly, so even close shades count separately.
  std::set<std::tuple<float, float, float>> colours;
  for (CollectableBottleController* bottle : all<CollectableBottleController>()) {
    expectOnTheTrack(bottle->gameObject(), "bottle");
    GameObject* level = bottle->gameObject().findChild("Paint/Paint Level");
    ASSERT_NE(level, nullptr);
    const engine::Color c = level->getComponent<engine::MeshRenderer>()->material()->color();
    colours.insert({c.r, c.g, c.b});
  }
  if (levelNumber() < kFirstLevelWithBottles) {
    EXPECT_EQ(count<CollectableBottleController>(), 0) << "bottles come later";
  } else {
    EXPECT_GE(count<CollectableBottleController>(), 4);
    EXPECT_GE(colours.size(), 2u) << "bottles of several colours";
  }

  EXPECT_GE(count<Collectable>(), 1) << "loose colour pickups";
  for (Collectable* pickup : all<Collectable>()) expectOnTheTrack(pickup->gameObject(), "pickup");

  int money = 0;
  for (CollectMoneyController* m : all<CollectMoneyController>()) {
    // Money on the finish or attached to a numbered obstacle does not count, because the level
    // must also offer money standing free along the run.
    if (onTheFinish(m->gameObject()) || m->gameObject().getComponentInParent<EndGameObstacle>()) continue;
    expectOnTheTrack(m->gameObject(), "money");
    ++money;
  }
  EXPECT_GE(money, 1) << "money pickups along the run";
}

TEST_P(ShippedLevel, HasGatePairsOfBothSkillsSomeStartingNegative) {
  std::vector<GateGroupController*> pairs = all<GateGroupController>();
  if (levelNumber() < kFirstLevelWithGates) {
    EXPECT_EQ(pairs.size(), 0u) << "gates come later";
    // The checks below need pairs, so an early level ends here.
    return;
  }
  EXPECT_GE(pairs.size(), 2u);
  // Both skills must turn up somewhere in the level; a single pair may offer the same skill twice.
  std::set<SkillTypes> skills;
  int negative = 0;
  for (GateGroupController* pair : pairs) {
    expectOnTheTrack(pair->gameObject(), "gate pair");
    // The sign of the argument picks the side, and the positions checked below must agree with it.
    GateController* left = pair->GateAt(-1.0f);
    GateController* right = pair->GateAt(1.0f);
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
    EXPECT_LT(left->transform().position().x, 0.0f);
    EXPECT_GT(right->transform().position().x, 0.0f);
    for (GateController* gate : {left, right}) {
      skills.insert(gate->SkillType());
      negative += gate->SkillAmount() < 0 ? 1 : 0;
    }
  }
  EXPECT_EQ(skills.size(), 2u) << "range and fire-rate gates";
  // Levels 3 to 5 must have no gate that starts below zero, and from level 6 on at least one; an
  // amount of exactly 0 is not negative.
  if (levelNumber() >= kFirstLevelWithNegativeGates) {
    EXPECT_GE(negative, 1);
  } else {
    EXPECT_EQ(negative, 0) << "the gates that teach have no cost yet";
  }
}

TEST_P(ShippedLevel, HasPlainAndNumberedObstaclesInTheTrack) {
  if (levelNumber() < kFirstLevelWithBlocks) {
    EXPECT_EQ(count<Obstacles>(), 0) << "plain obstacles come later";
  } else {
    EXPECT_GE(count<Obstacles>(), 1);
  }
  for (Obstacles* block : all<Obstacles>()) expectOnTheTrack(block->gameObject(), "obstacle");

  std::vector<EndGameObstacle*> numbered = trackObstacles();
  if (levelNumber() >= kFirstLevelWithNumbers) {
    EXPECT_GE(numbered.size(), 1u);
  }
  // With the lower limit below, numbers in levels 1 to 3 must lie between 1 and 3.
  if (levelNumber() < kFirstLevelWithBlocks) {
    for (EndGameObstacle* o : numbered) EXPECT_LE(o->EndGameObstacleNumber, 3) << "the first numbers are small";
  }
  for (EndGameObstacle* o : numbered) {
    expectOnTheTrack(o->gameObject(), "numbered obstacle");
    EXPECT_FALSE(o->IsEndGame);
    EXPECT_GE(o->EndGameObstacleNumber, 1);
  }
}

TEST_P(ShippedLevel, PlainObstaclesLeaveTheCentreLaneOpen) {
  // A run that is never steered must not be thrown back at the same block for ever.
  const float playerHalfWidth = 0.5f;
  for (Obstacles* block : all<Obstacles>()) {
    // The whole collider must lie on one side of the strip from -0.5 to 0.5: a block from x 0.5 to
    // 2.5 passes, one from 0.4 to 2.4 fails.
    const engine::Bounds b = block->gameObject().getComponent<engine::Collider>()->bounds();
    EXPECT_TRUE(b.min.x >= playerHalfWidth || b.max.x <= -playerHalfWidth)
        << "the obstacle at z " << block->transform().position().z << " spans x " << b.min.x << " to " << b.max.x;
  }
}

TEST_P(ShippedLevel, EachPaintAreaHasItsSurfaceItsEndAndAnExitBehind) {
  std::vector<GameObject*> entries;
  std::vector<GameObject*> exits;
  // Entries and exits carry the same component, so the object's layer tells them apart.
  for (PaintAreaController* area : all<PaintAreaController>()) {
    if (area->gameObject().layer() == GameLayers::PaintEnter) entries.push_back(&area->gameObject());
    if (area->gameObject().layer() == GameLayers::PaintExit) exits.push_back(&area->gameObject());
  }
  if (levelNumber() < kFirstLevelWithPaintAreas) {
    EXPECT_EQ(entries.size(), 0u) << "paint areas come later";
  } else {
    EXPECT_GE(entries.size(), levelNumber() >= kFirstLevelWithTwoPaintAreas ? 2u : 1u);
  }
  for (GameObject* entry : entries) {
    SCOPED_TRACE("the paint area at z " + std::to_string(entry->transform().position().z));
    expectOnTheTrack(*entry, "paint area");
    GameObject* marker = nullptr;
    // The callback returns true only while no marker has been found.
    entry->visitDepthFirst(false, [&](GameObject& o) {
      if (o.layer() == GameLayers::PaintExit) marker = &o;
      return marker == nullptr;
    });
    ASSERT_NE(marker, nullptr) << "an end marker on layer 20 below the entry";
    const float endZ = marker->transform().position().z;
    // The run goes toward larger z, so the end must lie beyond the entry.
    EXPECT_GT(endZ, entry->transform().position().z);

    engine::MeshCollider* surface = entry->getComponentInChildren<engine::MeshCollider>();
    ASSERT_NE(surface, nullptr) << "a paintable surface below the entry";
    EXPECT_EQ(surface->gameObject().layer(), GameLayers::Hair);

    // The end marker below the entry can itself be in the exit list, so descendants are left out.
    // A separate exit counts when it is less than 1 unit from the marker in z: with the end at
    // 120, 120.9 counts and 121 does not.
    int exitsHere = 0;
    for (GameObject* exit : exits)
      exitsHere += !exit->isDescendantOf(entry) && std::fabs(exit->transform().position().z - endZ) < 1.0f ? 1 : 0;
    EXPECT_EQ(exitsHere, 1) << "one exit trigger where the area ends";
  }
}

// Each test above runs once per level index, under a name made from that index, so a failure shows
// its level.
INSTANTIATE_TEST_SUITE_P(Shipped, ShippedLevel, testing::ValuesIn(sd_test::shippedLevelIndices()),
                         [](const testing::TestParamInfo<int>& info) { return sd_test::levelTestName(info.param); });

}  // namespace
