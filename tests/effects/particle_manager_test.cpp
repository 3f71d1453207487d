// The effect spawner prefab: the money burst and its life, the evolve effect's fixed offset and
// the bullet burst.
#include <gtest/gtest.h>

#include <string>

#include "platform/ui/text_mesh.h"
#include "support/track_stage.h"
#include "effects/particle_manager.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Holds a scene with just the effect spawner. Effects are requested through its methods and then
// looked up in the stage by object name, because the tests take no pointer back from the spawn
// calls.
class ParticleManagerTest : public testing::Test {
 protected:
  void SetUp() override { stage_.spawn("prefabs/fx/particle_manager.json"); }
  ParticleManager& effects() { return *ParticleManager::Instance(stage_.world()); }
  sd_test::TrackStage stage_;
};

TEST_F(ParticleManagerTest, IsTheScenesOneInstance) {
  ASSERT_NE(ParticleManager::Instance(stage_.world()), nullptr);
  EXPECT_EQ(ParticleManager::Instance(stage_.world())->gameObject().name(), "ParticleManager");
}

TEST_F(ParticleManagerTest, AMoneyBurstShowsTheAmountAndIsGoneAfterSixtyFiveHundredths) {
  struct Case {
    float money;
    const char* text;
  };
  // Whole amounts show no decimals, while 5.5 keeps its one.
  for (const Case& c : {Case{12, "+12$"}, Case{5.5f, "+5.5$"}, Case{5, "+5$"}}) {
    effects().SpawnMoneyParticle({1, 2, 3}, c.money);
    std::vector<GameObject*> bursts = stage_.objectsNamed("Money Burst");
    // Exactly one also means that the burst of the case before has gone.
    ASSERT_EQ(bursts.size(), 1u);
    EXPECT_EQ(bursts[0]->transform().position(), (Vec3{1, 2, 3}));
    EXPECT_EQ(bursts[0]->parent(), nullptr);
    EXPECT_EQ(bursts[0]->getComponentInChildren<engine::TextMesh>()->text(), c.text);
    // 0.65 s is 39 frames at 60 a second, so the two checks stand one frame to either side: 38
    // frames, then 40.
    stage_.step(38);
    EXPECT_EQ(stage_.countObjects("Money Burst"), 1) << "still there at 0.63 s";
    stage_.step(2);
    EXPECT_EQ(stage_.countObjects("Money Burst"), 0) << "gone by 0.67 s";
  }
}

TEST_F(ParticleManagerTest, TheEvolveEffectSitsAtItsOffsetUnderTheParentWhateverThePositionGiven) {
  GameObject* parent = stage_.world().createObject("Player");
  // The parent stands away from the origin, so a local position and a world position cannot be
  // confused.
  parent->transform().setPosition({4, -0.5f, 30});
  // The position passed in is far from the parent on purpose. Had it been used, the local position
  // below could not be the fixed offset.
  effects().SpawnEvolveParticle({100, 100, 100}, parent);
  std::vector<GameObject*> found = stage_.objectsNamed("Evolve Effect");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->parent(), parent);
  EXPECT_EQ(found[0]->transform().localPosition(), (Vec3{0.75f, 1.7f, 0.23f}));
  stage_.step();
  EXPECT_EQ(stage_.countObjects("Evolve Effect"), 1) << "the manager does not remove the effect";
  stage_.stepSeconds(3);
  EXPECT_EQ(stage_.countObjects("Evolve Effect"), 0) << "the effect's template gives it its own short life";
}

TEST_F(ParticleManagerTest, ABulletBurstAppearsWhereItIsAsked) {
  effects().SpawnBulletObstacleParticle({-2, 0.5f, 40});
  std::vector<GameObject*> found = stage_.objectsNamed("Bullet Burst");
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0]->transform().position(), (Vec3{-2, 0.5f, 40}));
  // A burst without a parent stays where it was made and does not move with the spawner.
  EXPECT_EQ(found[0]->parent(), nullptr);
}

}  // namespace
