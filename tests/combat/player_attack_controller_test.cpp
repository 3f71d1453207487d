// Automatic shooting on the player prefab: when volleys leave, where from, with which template and
// how far, and what gate skills do to the range and the fire rate.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "combat/player_attack_controller.h"
#include "game/event_manager.h"
#include "paint/player_stack_controller.h"
#include "player/player_controller.h"
#include "shot_watch.h"
#include "support/case_name.h"
#include "support/track_stage.h"

namespace {

using engine::GameObject;
using engine::Vec3;
using sd_test::ShotWatch;

// Puts the real player prefab on a track and steps once, so its components have started before a
// test raises an event or starts the run. Tests then drive shooting through the process-wide
// events and PlayerState, and read the result from the controller or from a ShotWatch.
class ShootingTest : public testing::Test {
 protected:
  void SetUp() override {
    player_ = &stage_.addPlayer();
    stage_.step();
  }
  PlayerAttackController& attack() { return *player_->getComponent<PlayerAttackController>(); }
  PlayerStackController& stack() { return *player_->getComponent<PlayerStackController>(); }
  GameObject& muzzle() { return *player_->findChild("ShootPositions/Muzzle0"); }

  sd_test::TrackStage stage_;
  GameObject* player_ = nullptr;
};

TEST_F(ShootingTest, TheBulletTemplatesAreTheResourcesInBrushLevelOrder) {
  const auto& templates = attack().BulletTemplates();
  ASSERT_EQ(templates.size(), 6u);
  for (std::size_t i = 0; i < templates.size(); ++i) EXPECT_EQ(templates[i]->name(), "Bullet " + std::to_string(i + 1));
}

TEST_F(ShootingTest, NothingIsShotBeforeTheGameStarts) {
  ShotWatch watch(stage_);
  // The state is set directly, without startRun(), to show that Run alone does not set off
  // shooting. The 60 frames below are one second, longer than the 0.75 s interval.
  PlayerController::PlayerState = PlayerStates::Run;
  watch.step(60);
  EXPECT_EQ(watch.count(), 0u);
}

struct StateCase {
  PlayerStates state;
  std::size_t shotsAfterStart;  // volleys in the two seconds after the first
};

// The state's name as the level files write it.
std::string stateName(PlayerStates state) {
  // Looks the value up in the enum's name table. The fallback, "state" plus the number, keeps to
  // letters and digits because GoogleTest accepts only letters, digits and underscores in a
  // parameter's name.
  for (const auto& [name, value] : engine::EnumNames<PlayerStates>::names)
    if (value == state) return name;
  return "state" + std::to_string(static_cast<int>(state));
}

// GoogleTest finds this function by argument type and uses it to describe the case in failure
// messages, in place of a dump of bytes.
void PrintTo(const StateCase& c, std::ostream* out) {
  *out << stateName(c.state) << ", " << c.shotsAfterStart << " volleys";
}

class ShootingStates : public ShootingTest, public testing::WithParamInterface<StateCase> {};

TEST_P(ShootingStates, VolleysLeaveOnlyWhileRunningOrOnTheFinishWall) {
  ShotWatch watch(stage_);
  stage_.startRun();  // the run starts, and with it the first volley
  // note() records without stepping, so the volley made at game start is counted before the state
  // changes.
  watch.note();
  ASSERT_EQ(watch.count(), 1u);
  PlayerController::PlayerState = GetParam().state;
  // 120 frames are two seconds. Volleys fall due about 45 and 90 frames after the first, and the
  // next at 135 is outside the window.
  watch.step(120);
  EXPECT_EQ(watch.count() - 1, GetParam().shotsAfterStart);
}

// At the default 0.75 s interval the two seconds after the first volley hold two more.
INSTANTIATE_TEST_SUITE_P(Combat, ShootingStates,
                         testing::Values(StateCase{PlayerStates::Run, 2}, StateCase{PlayerStates::OnFinishWall, 2},
                                         StateCase{PlayerStates::Idle, 0}, StateCase{PlayerStates::Paint, 0},
                                         StateCase{PlayerStates::Finish, 0}, StateCase{PlayerStates::Dead, 0}),
                         [](const testing::TestParamInfo<StateCase>& p) { return stateName(p.param.state); });

TEST_F(ShootingTest, ABulletLeavesOneUnitAheadOfTheMuzzlePointingForward) {
  ShotWatch watch(stage_);
  stage_.startRun();
  watch.note();
  ASSERT_EQ(watch.count(), 1u);
  const sd_test::Shot& shot = watch.shots()[0];
  EXPECT_EQ(shot.name, "Bullet 1");
  // The lead is one unit along the world's z axis, added to the muzzle's world position, so the
  // muzzle's own rotation plays no part in it.
  const Vec3 expected = muzzle().transform().position() + Vec3{0, 0, 1};
  EXPECT_NEAR(shot.from.x, expected.x, 1e-4f);
  EXPECT_NEAR(shot.from.y, expected.y, 1e-4f);
  EXPECT_NEAR(shot.from.z, expected.z, 1e-4f);
  EXPECT_NEAR(engine::Quat::angle(shot.rotation, engine::Quat::fromEuler(-90, 0, 0)), 0.0f, 0.01f);
  EXPECT_EQ(shot.object->parent(), nullptr);
}

TEST_F(ShootingTest, ShootingResumesWithinAFrameOfRunningAgain) {
  ShotWatch watch(stage_);
  stage_.startRun();
  PlayerController::PlayerState = PlayerStates::Paint;
  // 90 frames are 1.5 s, twice the interval, so the wait is long over when the state returns to
  // Run and a single frame is enough for the next volley.
  watch.step(90);
  EXPECT_EQ(watch.count(), 1u) << "only the volley at game start";
  PlayerController::PlayerState = PlayerStates::Run;
  watch.step();
  EXPECT_EQ(watch.count(), 2u);
}

struct SkillCase {
  const char* name;
  SkillTypes skill;
  float amount;
  float range;     // after the skill, from 20
  float fireRate;  // after the skill, from 0.75
};

void PrintTo(const SkillCase& c, std::ostream* out) { *out << c.name << " by " << c.amount; }

class Skills : public ShootingTest, public testing::WithParamInterface<SkillCase> {};

// The amount travels through the static event to the player's controller. Both values are checked
// in each case, so a skill that also changed the other value would fail.
TEST_P(Skills, AGateSkillChangesTheRangeOrTheFireRateWithinTheirBounds) {
  const SkillCase& c = GetParam();
  EventManager::OnUseSkill.raise(c.skill, c.amount);
  EXPECT_FLOAT_EQ(attack().Range(), c.range);
  EXPECT_FLOAT_EQ(attack().FireRate(), c.fireRate);
}

// A range skill adds a fifth of its amount and a fire rate skill takes a hundredth of it off the
// interval. So 10 gives 20 + 2 = 22 and 0.75 - 0.1 = 0.65. Range -30 would give 14 and is held at
// 20; fire rate 100 would give -0.25 and is held at 0.075. A negative fire rate amount lengthens
// the wait: -500 gives 0.75 + 5 = 5.75.
INSTANTIATE_TEST_SUITE_P(
    Combat, Skills,
    testing::Values(SkillCase{"RangeUp", SkillTypes::Range, 10, 22, 0.75f},
                    SkillCase{"RangeBelowTheFloor", SkillTypes::Range, -30, 20, 0.75f},
                    SkillCase{"FireRateUp", SkillTypes::FireRate, 10, 20, 0.65f},
                    SkillCase{"FireRateBelowTheFloor", SkillTypes::FireRate, 100, 20, 0.075f},
                    SkillCase{"FireRateDown", SkillTypes::FireRate, -500, 20, 5.75f},
                    SkillCase{"UnknownSkill", static_cast<SkillTypes>(7), 50, 20, 0.75f}),
    [](const testing::TestParamInfo<SkillCase>& p) { return std::string(p.param.name); });

TEST_F(ShootingTest, SkillsAddUpOverTheLevel) {
  EventManager::OnUseSkill.raise(SkillTypes::Range, 10);
  EventManager::OnUseSkill.raise(SkillTypes::Range, 15);
  EventManager::OnUseSkill.raise(SkillTypes::FireRate, 20);
  EventManager::OnUseSkill.raise(SkillTypes::FireRate, 20);
  // 20 + 2 + 3 = 25, and below 0.75 - 0.2 - 0.2 = 0.35: each skill works on the value the one
  // before it left.
  EXPECT_FLOAT_EQ(attack().Range(), 25);
  EXPECT_FLOAT_EQ(attack().FireRate(), 0.35f);
}

TEST_F(ShootingTest, ASkillBetweenVolleysActsOnTheNextBulletAndTheWaitAfterIt) {
  stage_.startRun();
  // The watch is made after the run starts, so it first notes the opening bullet at the end of its
  // first step. That can shift the recorded frame slightly, which the tolerance of one frame below
  // allows for.
  ShotWatch watch(stage_);
  watch.step(18);  // 0.3 s: the first volley is out, the wait of 0.75 s runs
  ASSERT_EQ(watch.count(), 1u);
  EventManager::OnUseSkill.raise(SkillTypes::Range, 50);     // 30 units
  EventManager::OnUseSkill.raise(SkillTypes::FireRate, 25);  // 0.5 s
  float farthest = 0;
  engine::Handle<GameObject> second;
  for (int i = 0; i < 120; ++i) {
    watch.step();
    // Takes the second bullet's handle once. After the bullet is destroyed get() returns null, so
    // farthest keeps the last z that was seen.
    if (watch.count() >= 2 && !second) second = watch.shots()[1].object;
    if (GameObject* b = second.get()) farthest = b->transform().position().z;
  }
  ASSERT_GE(watch.count(), 3u);
  const auto& shots = watch.shots();
  // 0.75 s at 60 frames a second is 45 frames, and the new 0.5 s is 30.
  EXPECT_NEAR(static_cast<double>(shots[1].frame - shots[0].frame), 45.0, 1.0) << "the running wait keeps its length";
  EXPECT_NEAR(static_cast<double>(shots[2].frame - shots[1].frame), 30.0, 1.0) << "the wait after it is the new one";
  // Last seen in the frame before the one that reached the end, half a unit short of it.
  EXPECT_NEAR(farthest, shots[1].from.z + 30 - 0.5f, 1e-3f) << "the next bullet flies the new range";
}

TEST_F(ShootingTest, AfterABrushEvolutionTheNextBulletUsesTheNextTemplate) {
  stage_.startRun();
  ShotWatch watch(stage_);
  watch.step();
  EventManager::OnBrushEvolve.raise();  // the player raises the brush level by one
  ASSERT_EQ(stack().TargetIndex, 1);
  // With the step above this makes 51 frames, past the second volley at about 45 and well before a
  // third at about 90.
  watch.step(50);
  ASSERT_EQ(watch.count(), 2u);
  EXPECT_EQ(watch.shots()[0].name, "Bullet 1");
  EXPECT_EQ(watch.shots()[1].name, "Bullet 2");
  EXPECT_EQ(attack().ShootCount(), 1);
}

TEST_F(ShootingTest, ABrushLevelPastTheTemplatesUsesTheNearestOne) {
  struct Case {
    int targetIndex;
    const char* bullet;
  };
  // The index is held within 0 to 5 and the template's number is one higher: -1 becomes 0 and
  // gives "Bullet 1", while 6 and 40 become 5 and give "Bullet 6".
  for (const Case& c : {Case{-1, "Bullet 1"}, Case{0, "Bullet 1"}, Case{5, "Bullet 6"}, Case{6, "Bullet 6"}, Case{40, "Bullet 6"}})
    EXPECT_EQ(attack().BulletTemplateFor(c.targetIndex)->name(), c.bullet) << c.targetIndex;

  // Sets the level directly, past the last template, to show that a real volley applies the same
  // limits as the lookup above.
  stack().TargetIndex = 9;
  stage_.startRun();
  ShotWatch watch(stage_);
  watch.step(50);
  ASSERT_EQ(watch.count(), 2u);
  EXPECT_EQ(watch.shots()[1].name, "Bullet 6");
}

TEST_F(ShootingTest, TheRoutineStopsWhenTheLevelGoes) {
  stage_.startRun();
  ShotWatch watch(stage_);
  watch.step();
  stage_.world().destroy(player_);
  // 90 frames would hold about two more volleys, so a count still at 1 means the shooting ended
  // with the player.
  watch.step(90);
  EXPECT_EQ(watch.count(), 1u);
  // The event is static and outlives the player, so a subscription left behind would point at a
  // destroyed component.
  EXPECT_FALSE(EventManager::OnUseSkill.hasSubscribers());
}

}  // namespace
