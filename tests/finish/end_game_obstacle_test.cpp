// A numbered obstacle on the real prefab: bullets count it down by the truncated bullet power, it
// breaks at 0 or below and lifts its money, an intact end-game obstacle wins and stops the player,
// and a level obstacle costs stack on every contact.
#include <gtest/gtest.h>

#include "platform/fx/particle_system.h"

#include <algorithm>
#include <string>

#include "game/event_manager.h"
#include "game/record/persist_data.h"
#include "finish/end_game_obstacle.h"
#include "paint/player_stack_controller.h"
#include "platform/fx/haptics.h"
#include "platform/physics/collider.h"
#include "platform/ui/text_mesh.h"
#include "player/player_controller.h"
#include "support/channel_recorder.h"
#include "support/track_stage.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// The spot shared by these tests: bullets are placed one unit above it, and players start 3 or 20
// units before it along z, depending on whether the test wants them to run into the obstacle.
constexpr Vec3 kAt{0, 0, 30};

class EndGameObstacleTest : public testing::Test {
 protected:
  // Sets number and kind between spawning and the first frame, because start writes the label from
  // the number. A later change by the test would leave the label showing the old value.
  void open(int number, bool endGame) {
    obstacle_ = stage_.spawn("prefabs/finish/end_game_obstacle.json", kAt);
    component().EndGameObstacleNumber = number;
    component().IsEndGame = endGame;
    stage_.step();  // start: the label shows the number
  }
  // Valid only after open(); before that obstacle_ is null.
  EndGameObstacle& component() { return *obstacle_->getComponent<EndGameObstacle>(); }
  std::string label() { return obstacle_->findChild("Number")->getComponent<engine::TextMesh>()->text(); }
  // A bullet probe inside the obstacle; its contact comes in the next frame.
  engine::Handle<GameObject> shoot() {
    GameObject* bullet = stage_.probe(sd_test::TrackStage::kBulletLayer, kAt + Vec3{0, 1, 0});
    // The handle is taken before the step because the contact may destroy the bullet. Callers test
    // it afterwards: false means the bullet was used up, true means it passed through unused.
    engine::Handle<GameObject> held = bullet->handle();
    stage_.step();
    return held;
  }

  sd_test::TrackStage stage_;
  GameObject* obstacle_ = nullptr;
};

TEST_F(EndGameObstacleTest, EachBulletLowersTheNumberByTheBulletPowerTruncated) {
  struct Case {
    float power;
    int after;  // from 20, one hit
  };
  // The fraction of the power is dropped before subtracting: 2.9 counts as 2, so 20 becomes 18,
  // and 0.5 counts as 0, so 20 stays. Even that powerless bullet is used up.
  for (const Case c : {Case{1, 19}, Case{2.9f, 18}, Case{5, 15}, Case{0.5f, 20}}) {
    PersistData::Instance().BulletPower = c.power;
    open(20, true);
    engine::Handle<GameObject> bullet = shoot();
    EXPECT_EQ(component().EndGameObstacleNumber, c.after) << "power " << c.power;
    EXPECT_EQ(label(), std::to_string(c.after)) << "power " << c.power;
    EXPECT_FALSE(bullet) << "the bullet is used up";
    // Each case spawns at the same spot, so the old obstacle has to be gone, with a frame to
    // complete its removal, before the next bullet could touch both.
    stage_.world().destroy(obstacle_);
    stage_.step();
  }
}

// The number goes 3, 2, 1, 0. Layer 1 marks an intact obstacle and layer 0 a broken one, and the
// breaking hit gives the same single soft haptic as the two before it.
TEST_F(EndGameObstacleTest, WithBulletPowerOneTheFirstRowBreaksOnItsThirdHit) {
  open(3, true);
  shoot();
  shoot();
  EXPECT_EQ(component().EndGameObstacleNumber, 1);
  EXPECT_EQ(obstacle_->layer(), 1);
  shoot();
  EXPECT_EQ(component().EndGameObstacleNumber, 0);
  EXPECT_EQ(obstacle_->layer(), 0) << "a number landing on 0 breaks it";
  EXPECT_EQ(stage_.haptics().count(engine::HapticImpact::Soft), 3);
}

TEST_F(EndGameObstacleTest, ABrokenObstacleLosesItsBodyAndLabelAndLiftsItsMoney) {
  // A power of 2.9 takes 2 per hit, so the number goes 3, 1, -1 and skips 0. A break that tested
  // for exactly 0 would miss it.
  PersistData::Instance().BulletPower = 2.9f;
  open(3, true);
  GameObject* money = obstacle_->findChild("Money");
  // The body is destroyed by the break, so it is watched through a handle. The money and the label
  // outlive the break and can be reached directly.
  engine::Handle<GameObject> body = obstacle_->findChild("Body")->handle();
  shoot();
  EXPECT_EQ(component().EndGameObstacleNumber, 1);
  EXPECT_TRUE(body);
  shoot();
  EXPECT_EQ(component().EndGameObstacleNumber, -1) << "below 0 breaks it too";
  EXPECT_EQ(obstacle_->layer(), 0);
  EXPECT_FALSE(body) << "the body goes at the end of the frame";
  EXPECT_FALSE(obstacle_->findChild("Number")->activeSelf());
  EXPECT_EQ(label(), "-1");
  // A quarter of a second is enough for the money to reach its full height. kAt.y is 0, so the
  // expected local height equals kMoneyRise.
  stage_.stepSeconds(0.25f);
  EXPECT_NEAR(money->transform().localPosition().y, kAt.y + EndGameObstacle::kMoneyRise, 1e-5f);

  // The count is taken before the late bullet, so the comparison shows that this bullet adds no
  // haptic, whatever the earlier hits added.
  const int hits = stage_.haptics().count(engine::HapticImpact::Soft);
  engine::Handle<GameObject> late = shoot();
  EXPECT_TRUE(late) << "a broken obstacle no longer takes bullets";
  EXPECT_EQ(stage_.haptics().count(engine::HapticImpact::Soft), hits);
}

TEST_F(EndGameObstacleTest, ABreakingObstacleBurstsIntoPiecesThatFall) {
  open(1, true);
  auto* pieces = obstacle_->getComponent<engine::ParticleSystem>();
  ASSERT_TRUE(pieces) << "the prefab carries its burst";
  EXPECT_FALSE(pieces->isPlaying()) << "nothing before the break";
  shoot();
  EXPECT_TRUE(pieces->isPlaying());
  // Stepping the stage does not advance the particles here, so the test does it by hand. The first
  // short slice emits the whole burst.
  pieces->simulate(1.0f / 60);  // as the window does
  ASSERT_EQ(static_cast<int>(pieces->particles().size()), pieces->burst());
  // The vertical speed just after the burst is kept for comparison. A lower value 0.1 s later
  // shows a downward pull, while the unchanged particle count shows that nothing more was emitted
  // and no piece has expired yet.
  const float rising = pieces->particles()[0].velocity.y;
  pieces->simulate(0.1f);
  EXPECT_EQ(static_cast<int>(pieces->particles().size()), pieces->burst()) << "one burst, no more";
  EXPECT_LT(pieces->particles()[0].velocity.y, rising) << "the pieces fall";
}

TEST_F(EndGameObstacleTest, AHitPulsesTheScaleUpByATenthAndBackToTheStartScale) {
  // One hit at power 1 leaves 49, so the obstacle survives and the pulse is seen apart from any
  // break.
  open(50, true);
  shoot();
  float largest = 0;
  // The largest scale is tracked because the frame of the peak is not fixed. Twenty frames cover
  // the whole pulse, so the checks after the loop see the scale at rest again.
  for (int frame = 0; frame < 20; ++frame) {
    stage_.step();
    largest = std::max(largest, obstacle_->transform().localScale().x);
  }
  EXPECT_NEAR(largest, 1.1f, 1e-5f) << "the pulse peaks at the start scale + 0.1";
  EXPECT_FLOAT_EQ(obstacle_->transform().localScale().x, 1.0f);
  EXPECT_FLOAT_EQ(obstacle_->transform().localScale().y, 1.0f);
  EXPECT_FLOAT_EQ(obstacle_->transform().localScale().z, 1.0f);
}

TEST_F(EndGameObstacleTest, TouchingAnIntactEndGameObstacleWinsBeforeThePlayerStops) {
  open(500, true);
  auto* recorder = stage_.world().createObject("Recorder")->addComponent<sd_test::ChannelRecorder>();
  GameObject& player = stage_.addPlayer(kAt + Vec3{0, -0.482f, -3});
  // With the stack known to it, the recorder notes the player state and stack count at the moment
  // an end event is raised. The entry "OnFinishWall/12" therefore proves that the win is raised
  // before the state turns to Dead and the stack drops to 0.
  recorder->stack = player.getComponent<PlayerStackController>();
  player.getComponent<PlayerStackController>()->StackCount = 12;
  PlayerController::PlayerState = PlayerStates::OnFinishWall;
  stage_.stepSeconds(0.5f);
  ASSERT_EQ(recorder->count("OnGameWin"), 1);
  EXPECT_EQ(recorder->endStates[0], "OnFinishWall/12") << "the win is heard while the player still runs";
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Dead);
  EXPECT_FLOAT_EQ(player.getComponent<PlayerStackController>()->StackCount, 0);
  EXPECT_TRUE(component().IsHit());

  const float z = player.transform().position().z;
  // Both kinds of contact are repeated on the hit obstacle: the player's by a direct call, the
  // bullet's through the physics step. Neither may raise a second win or lower the 500.
  component().onTriggerEnter(*player.getComponent<engine::Collider>());
  shoot();
  EXPECT_EQ(recorder->count("OnGameWin"), 1) << "a hit obstacle ignores every contact";
  EXPECT_EQ(component().EndGameObstacleNumber, 500);
  EXPECT_FLOAT_EQ(player.transform().position().z, z) << "the player stays stopped";
}

// Two intact obstacles of one row touched in the same contact pass end the run once.
TEST_F(EndGameObstacleTest, TwoIntactObstaclesTouchedInOnePassWinOnce) {
  open(500, true);
  // The obstacles stand 0.3 apart in x and the player runs at 0.15, midway between them, so that
  // it can reach both in one pass.
  GameObject* second = stage_.spawn("prefabs/finish/end_game_obstacle.json", kAt + Vec3{0.3f, 0, 0});
  second->getComponent<EndGameObstacle>()->EndGameObstacleNumber = 500;
  second->getComponent<EndGameObstacle>()->IsEndGame = true;
  auto* recorder = stage_.world().createObject("Recorder")->addComponent<sd_test::ChannelRecorder>();
  GameObject& player = stage_.addPlayer(kAt + Vec3{0.15f, -0.482f, -3});
  recorder->stack = player.getComponent<PlayerStackController>();
  player.getComponent<PlayerStackController>()->StackCount = 12;
  PlayerController::PlayerState = PlayerStates::OnFinishWall;
  int bothTouched = 0;
  // Stops in the frame of the first win, with 30 frames as the limit. The half second that follows
  // gives a second win time to appear if the other obstacle could still raise one.
  for (int frame = 0; frame < 30 && recorder->count("OnGameWin") == 0; ++frame) stage_.step();
  bothTouched = (component().IsHit() ? 1 : 0) + (second->getComponent<EndGameObstacle>()->IsHit() ? 1 : 0);
  stage_.stepSeconds(0.5f);
  EXPECT_EQ(recorder->count("OnGameWin"), 1);
  EXPECT_GE(bothTouched, 1);
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Dead);
}

// A number at the bottom of int less the largest bullet power stays at the bottom, no wrap.
TEST_F(EndGameObstacleTest, ANumberAtTheEdgeOfIntDoesNotWrap) {
  PersistData::Instance().BulletPower = 1e6f;
  // The number is already below 0 here, yet the hit still counts: an obstacle breaks on a hit, not
  // because of the value it starts with.
  open(-2147483647, true);
  shoot();
  // Taking 1000000 from -2147483647 would pass the lowest int, so the result is held there. The
  // bound is written as a subtraction because 2147483648 does not fit in an int.
  EXPECT_EQ(component().EndGameObstacleNumber, -2147483647 - 1);
}

TEST_F(EndGameObstacleTest, ALevelObstacleCostsStackOnEveryContactAndStaysAsItIs) {
  open(7, false);
  auto* recorder = stage_.world().createObject("Recorder")->addComponent<sd_test::ChannelRecorder>();
  // The player starts 20 units away so that it cannot reach the obstacle during the one step. The
  // contacts below are direct calls, which makes their number exact.
  GameObject& player = stage_.addPlayer(kAt + Vec3{0, -0.482f, -20});
  stage_.step();
  auto& stack = *player.getComponent<PlayerStackController>();
  stack.StackCount = 10;
  PlayerController::PlayerState = PlayerStates::Run;
  engine::Collider& body = *player.getComponent<engine::Collider>();
  // Each contact takes half the stack, truncated: 10 loses 5, then 5 loses 2 and keeps 3. The
  // third contact finds less than 5 and loses the run, but still gives its heavy haptic like the
  // other two.
  component().onTriggerEnter(body);
  EXPECT_FLOAT_EQ(stack.StackCount, 5);
  component().onTriggerEnter(body);
  EXPECT_FLOAT_EQ(stack.StackCount, 3) << "5 loses 2, the half rounded toward zero";
  EXPECT_FALSE(component().IsHit());
  EXPECT_EQ(component().EndGameObstacleNumber, 7);
  EXPECT_EQ(recorder->count("OnGameWin"), 0);
  component().onTriggerEnter(body);
  EXPECT_EQ(recorder->count("OnGameLose"), 1) << "3 is below 5: the run is lost";
  EXPECT_EQ(stage_.haptics().count(engine::HapticImpact::Heavy), 3);
}

TEST_F(EndGameObstacleTest, ContactsFromOtherLayersAreIgnored) {
  open(9, true);
  // Both probes sit where shoot() places its bullets, so only their layers differ from a hit that
  // would count. Layer 1 is also the layer of an intact obstacle.
  stage_.probe(1, kAt + Vec3{0, 1, 0});
  stage_.probe(12, kAt + Vec3{0, 1, 0});
  stage_.step();
  EXPECT_EQ(component().EndGameObstacleNumber, 9);
  EXPECT_EQ(stage_.haptics().totalCount(), 0);
}

}  // namespace
