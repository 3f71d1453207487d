// Plain obstacles: every player contact throws the player back, every bullet bursts at the
// obstacle's own position.
#include <gtest/gtest.h>

#include "combat/obstacles.h"
#include "game/game_layers.h"
#include "player/player_movement_controller.h"
#include "support/track_stage.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// The tests measure from this point: bullets are placed around it, bursts must sit exactly on it,
// and the running player must stay below its z.
constexpr Vec3 kObstacleAt{0, 0, 6};

class ObstacleTest : public testing::Test {
 protected:
  void SetUp() override {
    // The bursts the tests count are the particle manager's "Bullet Burst" objects, so the scene
    // needs a manager beside the obstacle.
    stage_.spawn("prefabs/fx/particle_manager.json");
    obstacle_ = stage_.spawn("prefabs/combat/obstacle.json", kObstacleAt);
  }
  sd_test::TrackStage stage_;
  GameObject* obstacle_ = nullptr;
};

TEST_F(ObstacleTest, EachBulletBurstsOnceAtTheObstaclesPosition) {
  std::vector<engine::Handle<GameObject>> bullets;
  // No offset is zero, so a burst made at its bullet's position instead of the obstacle's would
  // fail the position check below.
  for (Vec3 offset : {Vec3{0.8f, 0.3f, 0}, Vec3{-0.9f, 1.2f, 0.2f}, Vec3{0, 0.7f, -0.2f}})
    bullets.push_back(stage_.probe(GameLayers::Bullet, kObstacleAt + offset, {0.2f, 0.2f, 0.2f}, "Bullet")->handle());
  stage_.step();
  // A handle turns false once its object is destroyed, which a raw pointer could not show.
  for (const auto& b : bullets) EXPECT_FALSE(b);
  std::vector<GameObject*> bursts = stage_.objectsNamed("Bullet Burst");
  ASSERT_EQ(bursts.size(), 3u);
  for (GameObject* burst : bursts) {
    EXPECT_EQ(burst->transform().position(), kObstacleAt);
    EXPECT_EQ(burst->parent(), nullptr);
  }
  stage_.step();
  EXPECT_EQ(stage_.countObjects("Bullet Burst"), 3) << "the obstacle does not remove the burst";
  stage_.stepSeconds(3);
  EXPECT_EQ(stage_.countObjects("Bullet Burst"), 0) << "the burst's template gives it its own short life";
}

TEST_F(ObstacleTest, ARunningPlayerIsThrownBackAtEachContact) {
  GameObject& player = stage_.addPlayer();
  stage_.step();
  stage_.startRun();
  auto* movement = player.getComponent<PlayerMovementController>();
  int bounces = 0;
  bool goingBack = false;
  float nearest = 0;
  for (int i = 0; i < 5 * 60; ++i) {
    stage_.step();
    const bool back = movement->Speed() < 0;
    // Only the change from forward to backward counts, so a throw that lasts many frames is still
    // one bounce.
    if (back && !goingBack) ++bounces;
    goingBack = back;
    // Keeps the largest z reached over the 300 frames (five seconds), not just the position at the
    // end.
    nearest = std::max(nearest, player.transform().position().z);
  }
  EXPECT_GE(bounces, 2) << "it leaves the volume, runs on and is thrown back again";
  EXPECT_LT(nearest, kObstacleAt.z) << "it never gets past";
}

TEST_F(ObstacleTest, OtherLayersAreIgnored) {
  engine::Handle<GameObject> other = stage_.probe(GameLayers::Trigger, kObstacleAt + Vec3{0, 0.5f, 0})->handle();
  stage_.step(2);
  EXPECT_TRUE(other);
  EXPECT_EQ(stage_.countObjects("Bullet Burst"), 0);
}

}  // namespace
