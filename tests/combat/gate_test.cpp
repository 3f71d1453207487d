// Skill gates: the amount label and fog, bullet hits with their pulse and floating text, and the
// player taking the gate on its side of the pair once.
#include <gtest/gtest.h>

#include <string>

#include "combat/gate_controller.h"
#include "combat/gate_group_controller.h"
#include "game/game_layers.h"
#include "game/record/persist_data.h"
#include "platform/fx/haptics.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/ui/text_mesh.h"
#include "support/case_name.h"
#include "support/channel_log.h"
#include "support/player_rig.h"
#include "support/track_stage.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// The fixture spawns a gate pair and a ChannelLog that records the skills raised. Bullets and
// players are probe bodies placed straight inside the pair's trigger and followed by one step, so
// no flight or walk is simulated. The outcome is read from the gate's amount, its label and fog,
// the haptics count and the log. Child 0 starts as the left gate and child 1 as the right, but a
// taken gate leaves the pair, so an index may then mean the other gate.
constexpr float kPairZ = 10;
constexpr engine::Color kFogStart{0.2f, 0.55f, 1.0f, 0.5f};  // materials/combat/gate_fog.json
constexpr engine::Color kRed{1.0f, 0.07f, 0.06f, 1.0f};

class GateTest : public testing::Test {
 protected:
  void SetUp() override {
    log_ = stage_.world().createObject("Log")->addComponent<sd_test::ChannelLog>();
    pair_ = stage_.spawn("prefabs/combat/gate_pair.json", {0, 0, kPairZ});
    stage_.step();
  }
  GameObject& gateObject(int side) { return *pair_->child(static_cast<std::size_t>(side)); }
  GateController& gate(int side) { return *gateObject(side).getComponent<GateController>(); }
  std::string amountText(int side) { return gateObject(side).findChild("Amount")->getComponent<engine::TextMesh>()->text(); }
  std::string nameText(int side) { return gateObject(side).findChild("Skill Name")->getComponent<engine::TextMesh>()->text(); }
  engine::Color fog(int side) {
    return gateObject(side).findChild("Fog")->getComponent<engine::MeshRenderer>()->material()->color();
  }
  // Setting the field does not refresh what is shown, so the label and fog are brought up to date
  // by the call that follows.
  void setAmount(int side, float amount) {
    sd_test::setFields(gate(side), {{"_skillAmount", amount}});
    gate(side).SetSkillAmountText();
  }
  // A bullet entering the pair's trigger at world x.
  engine::Handle<GameObject> shoot(float x) {
    GameObject* bullet = stage_.probe(GameLayers::Bullet, {x, 0.5f, kPairZ}, {0.3f, 0.3f, 0.3f}, "Bullet");
    // Taken before the step, because the hit may destroy the bullet during it.
    engine::Handle<GameObject> h = bullet->handle();
    stage_.step();
    return h;
  }
  GameObject* walkThrough(float x) {
    GameObject* body = stage_.probe(GameLayers::Player, {x, 1, kPairZ}, {0.5f, 2, 0.5f}, "Body");
    stage_.step();
    return body;
  }

  sd_test::TrackStage stage_;
  sd_test::ChannelLog* log_ = nullptr;
  GameObject* pair_ = nullptr;
};

TEST_F(GateTest, CreationShowsTheSkillNameAndTheAmount) {
  EXPECT_EQ(nameText(0), "Range");
  EXPECT_EQ(nameText(1), "FireRate");
  EXPECT_EQ(amountText(0), "+10");
  EXPECT_EQ(gate(0).StartColor(), kFogStart);
  EXPECT_EQ(fog(0), kFogStart);
}

struct LabelCase {
  float amount;
  const char* text;
  bool red;
};

void PrintTo(const LabelCase& c, std::ostream* out) {
  *out << c.amount << " shows \"" << c.text << "\"" << (c.red ? " on red" : "");
}

// GateTest already derives from testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class GateLabels : public GateTest, public testing::WithParamInterface<LabelCase> {};

// Halves round up, as 2.5 shows "+3" where rounding to even would give 2. Zero counts as not
// negative: it gets a plus sign and the normal fog.
TEST_P(GateLabels, TheAmountShowsRoundedWithItsSignAndANegativeOneOnRed) {
  setAmount(0, GetParam().amount);
  EXPECT_EQ(amountText(0), GetParam().text);
  EXPECT_EQ(fog(0), GetParam().red ? kRed : kFogStart);
}

INSTANTIATE_TEST_SUITE_P(Combat, GateLabels,
                         testing::Values(LabelCase{12, "+12", false}, LabelCase{0, "+0", false}, LabelCase{-5, "-5", true},
                                         LabelCase{12.6f, "+13", false}, LabelCase{2.5f, "+3", false}),
                         [](const testing::TestParamInfo<LabelCase>& p) {
                           // Test names may hold only letters, digits and underscores, so amounts
                           // such as -5 and 12.6 cannot be used as they are.
                           return "amount_" + sd_test::numberName(p.param.amount);
                         });

TEST_F(GateTest, ShootingANegativeGateUpToZeroTurnsItsFogBack) {
  setAmount(0, -5);
  // Each hit adds 1 here, so four take -5 to -1, still red, and the fifth reaches 0.
  for (int i = 0; i < 4; ++i) shoot(-2);
  EXPECT_EQ(amountText(0), "-1");
  EXPECT_EQ(fog(0), kRed);
  shoot(-2);
  EXPECT_EQ(amountText(0), "+0");
  EXPECT_EQ(fog(0), kFogStart);
  EXPECT_FLOAT_EQ(gate(0).SkillAmount(), 0);
  EXPECT_FLOAT_EQ(gate(1).SkillAmount(), 10) << "the other gate is not touched";
}

TEST_F(GateTest, ABulletHitConsumesTheBulletAndShowsTheBulletPowerFloatingAboveTheGate) {
  // Set before the shot, which adds it to the amount: 10 + 2.5 = 12.5, shown as "+13", while the
  // floating text keeps "+2.5".
  PersistData::Instance().BulletPower = 2.5f;
  engine::Handle<GameObject> bullet = shoot(1.5f);
  EXPECT_FALSE(bullet);
  EXPECT_FLOAT_EQ(gate(1).SkillAmount(), 12.5f);
  EXPECT_EQ(amountText(1), "+13");
  EXPECT_EQ(stage_.haptics().count(engine::HapticImpact::Soft), 1);

  std::vector<GameObject*> texts = stage_.objectsNamed("Skill Text");
  ASSERT_EQ(texts.size(), 1u);
  const Vec3 at = texts[0]->transform().position();
  const Vec3 gateAt = gateObject(1).transform().position();
  // The text has no single fixed spot, so it is held to a box: up to 1 to either side of the gate
  // and 1.5 to 2 above it.
  EXPECT_GE(at.x, gateAt.x - 1);
  EXPECT_LE(at.x, gateAt.x + 1);
  EXPECT_GE(at.y, gateAt.y + 1.5f);
  EXPECT_LE(at.y, gateAt.y + 2.0f);
  EXPECT_FLOAT_EQ(at.z, gateAt.z);
  // Without a parent the text neither scales with the gate's pulse nor goes away with a gate that
  // is taken.
  EXPECT_EQ(texts[0]->parent(), nullptr);
  EXPECT_EQ(texts[0]->getComponentInChildren<engine::TextMesh>()->text(), "+2.5");

  // With the one frame stepped in shoot() this is about 0.97 s after the hit; the next 0.1 s
  // passes the full second.
  stage_.stepSeconds(0.95f);
  EXPECT_EQ(stage_.countObjects("Skill Text"), 1);
  stage_.stepSeconds(0.1f);
  EXPECT_EQ(stage_.countObjects("Skill Text"), 0) << "gone a second after the hit";
}

TEST_F(GateTest, TheSideOfABulletPicksTheGate) {
  // Only x below 0 is left: -0.01 takes the left gate from 10 to 11, while 0 and 3 both count for
  // the right one and make it 12.
  shoot(-0.01f);
  shoot(0);
  shoot(3);
  EXPECT_FLOAT_EQ(gate(0).SkillAmount(), 11);
  EXPECT_FLOAT_EQ(gate(1).SkillAmount(), 12);
}

TEST_F(GateTest, EachHitRestartsThePulse) {
  shoot(-2);
  // Stops while the gate is still growing, so that the second hit lands in the middle of a pulse.
  stage_.step(2);
  const float midway = gateObject(0).transform().localScale().x;
  EXPECT_GT(midway, 1.0f);
  EXPECT_LT(midway, 1.05f);
  shoot(-2);
  // The peak is searched over several frames, so the test does not depend on the exact frame that
  // reaches it.
  float highest = 0;
  for (int i = 0; i < 6; ++i) {
    stage_.step();
    highest = std::max(highest, gateObject(0).transform().localScale().x);
  }
  EXPECT_FLOAT_EQ(highest, 1.05f) << "the new pulse rises all the way again";
  // Back to exactly 1, so a pulse cut short leaves no extra scale behind.
  stage_.step(10);
  EXPECT_EQ(gateObject(0).transform().localScale(), (Vec3{1, 1, 1}));
}

TEST_F(GateTest, TheUsedSkillCarriesTheUnroundedAmount) {
  // The label would show "+13" for this, so a logged 12.6 proves that the skill is not read from
  // the rounded text.
  setAmount(0, 12.6f);
  engine::Handle<GameObject> taken = gateObject(0).handle();
  walkThrough(-1);
  ASSERT_EQ(log_->skills.size(), 1u);
  EXPECT_EQ(log_->skills[0].first, SkillTypes::Range);
  EXPECT_FLOAT_EQ(log_->skills[0].second, 12.6f);
  EXPECT_FALSE(taken) << "the taken gate is gone";
  EXPECT_EQ(stage_.haptics().count(engine::HapticImpact::Medium), 1);
  EXPECT_TRUE(pair_->getComponent<GateGroupController>()->IsHit());
}

TEST_F(GateTest, APlayerAtExactlyZeroTakesTheRightGate) {
  // x = 0 follows the same rule as for bullets, so the left gate must outlive the walk.
  engine::Handle<GameObject> left = gateObject(0).handle();
  walkThrough(0);
  ASSERT_EQ(log_->skills.size(), 1u);
  EXPECT_EQ(log_->skills[0].first, SkillTypes::FireRate);
  EXPECT_FLOAT_EQ(log_->skills[0].second, 10);
  EXPECT_TRUE(left);
}

TEST_F(GateTest, ThePairIsPassedOnceAndTheOtherGateIsInertAfterwards) {
  walkThrough(2);
  // Fatal, because the lines below take child 0 to be the gate that was not taken.
  ASSERT_EQ(pair_->childCount(), 1u);
  GameObject& left = *pair_->child(0);
  ASSERT_EQ(left.name(), "Left Gate");
  // Aimed at the side of the gate that is left, where a hit would otherwise raise its amount to
  // 11.
  engine::Handle<GameObject> bullet = shoot(-2);
  stage_.step();
  EXPECT_TRUE(bullet) << "the passed pair leaves bullets alone";
  EXPECT_EQ(bullet->layer(), GameLayers::Bullet);
  EXPECT_FLOAT_EQ(left.getComponent<GateController>()->SkillAmount(), 10);
  EXPECT_EQ(left.findChild("Amount")->getComponent<engine::TextMesh>()->text(), "+10");

  // A second body on the untaken side must raise no further skill.
  walkThrough(-2);
  EXPECT_EQ(log_->count("OnUseSkill"), 1);
  EXPECT_EQ(pair_->childCount(), 1u) << "the other gate stays in place";
}

}  // namespace
