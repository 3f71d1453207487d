#include "paint/player_stack_controller.h"

#include <gtest/gtest.h>

#include "game/event_manager.h"
#include "platform/fx/material.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "support/player_rig.h"

namespace {

using sd_test::PlayerRig;

constexpr engine::Color kRigRed{1, 0, 0, 1};
constexpr engine::Color kRigBlue{0, 0, 1, 1};

std::string levelLabel(PlayerRig& rig) {
  return rig.player().findChild("StackCanvas/StackLevel")->getComponent<engine::Text>()->text();
}
float gauge(PlayerRig& rig) { return rig.stack().FillImage->fillAmount(); }
engine::GameObject* slot(PlayerRig& rig, int i) { return rig.player().findChild("StackBox/Slot" + std::to_string(i)); }

TEST(PlayerStackController, StartsAtLevelOneWithAGreyBrush) {
  PlayerRig rig;
  rig.step();
  EXPECT_EQ(levelLabel(rig), "Lv. 1");
  ASSERT_TRUE(rig.stack().BrushMaterial());
  EXPECT_EQ(rig.stack().BrushMaterial()->color(), (engine::Color{0.7f, 0.7f, 0.71f, 1}));
  EXPECT_EQ(rig.stack().StackCount, 0);
  EXPECT_EQ(rig.stack().TargetIndex, 0);
}

// Capacity 5: pickups fill slots 0..4, the fifth pours all five, the next goes to slot 0.
TEST(PlayerStackController, FillsSlotsAndPoursAtCapacity) {
  PlayerRig rig(5);
  rig.step();
  std::vector<engine::GameObject*> first;
  for (int i = 0; i < 4; ++i) {
    first.push_back(rig.collect(kRigRed));
    EXPECT_EQ(first.back()->parent(), slot(rig, i)) << "pickup " << i;
    EXPECT_EQ(rig.stack().LastStackPositionIndex(), i + 1);
  }
  rig.stepSeconds(0.5f);  // the hops into the slots land on the slot's origin
  EXPECT_NEAR(first[0]->transform().localPosition().length(), 0.0f, 1e-4f);

  first.push_back(rig.collect(kRigBlue));
  EXPECT_EQ(first.back()->parent(), slot(rig, 4));
  EXPECT_EQ(rig.stack().LastStackPositionIndex(), 0);
  EXPECT_TRUE(rig.stack().StacksInBox().empty());
  EXPECT_EQ(rig.stack().StackCount, 5);

  engine::GameObject* sixth = rig.collect(kRigBlue);
  EXPECT_EQ(sixth->parent(), slot(rig, 0));
  EXPECT_EQ(rig.stack().StacksInBox().size(), 1u);

  // The poured five hop to the brush for 0.35 s and vanish; the sixth stays in its slot.
  rig.stepSeconds(0.2f);
  EXPECT_EQ(rig.countObjects("Pickup"), 6);
  rig.stepSeconds(0.25f);
  EXPECT_EQ(rig.countObjects("Pickup"), 1);
  // The pour spends nothing: the counts and the strength stay.
  EXPECT_EQ(rig.stack().StackColorDictionary.countOf(kRigRed), 4);
  EXPECT_EQ(rig.stack().StackColorDictionary.countOf(kRigBlue), 2);
  EXPECT_EQ(rig.stack().StackCount, 6);
}

// Capacity 3: the third pickup pours at strength 3, evolution 1 is asked for, the level advance
// makes the label read Lv. 2 and the gauge heads for 3/24.
TEST(PlayerStackController, ThirdPickupEvolvesToLevelTwo) {
  PlayerRig rig(3);
  auto& heard = rig.addRecorder();
  rig.step();
  for (int i = 0; i < 3; ++i) rig.collect(i < 2 ? kRigRed : kRigBlue);
  // The brush group hears the request first and announces the evolution inside it.
  EXPECT_EQ(heard.heard, (std::vector<std::string>{"OnBrushEvolve", "CheckBrushEvolution:1"}));
  EXPECT_EQ(rig.stack().TargetIndex, 1);
  EXPECT_EQ(levelLabel(rig), "Lv. 2");
  rig.stepSeconds(0.25f);
  EXPECT_FLOAT_EQ(gauge(rig), 3.0f / 24.0f);
}

TEST(PlayerStackController, GaugeShowsProgressTowardsTheThresholdOfTheLevel) {
  PlayerRig rig(10);
  rig.step();
  rig.collect(kRigRed);
  rig.collect(kRigRed);
  rig.stepSeconds(0.25f);
  EXPECT_FLOAT_EQ(gauge(rig), 2.0f / 3.0f);
  rig.collect(kRigRed);  // 3 of 3: full
  rig.stepSeconds(0.25f);
  EXPECT_FLOAT_EQ(gauge(rig), 1.0f);
}

// Going back to a smaller brush raises OnBrushEvolve too, so the level can pass the last threshold:
// the gauge then reads the last one, and the label goes on counting.
TEST(PlayerStackController, LevelPastTheLastThresholdReadsTheLastOne) {
  PlayerRig rig;
  rig.step();
  rig.stack().StackCount = 50;
  rig.stack().TargetIndex = 8;
  rig.stack().FillStackImage();
  rig.stack().SetStackText();
  rig.stepSeconds(0.25f);
  EXPECT_FLOAT_EQ(gauge(rig), 0.5f);
  EXPECT_EQ(levelLabel(rig), "Lv. 9");
  EXPECT_EQ(rig.stack().StepAtLevel(8), 100);
  EXPECT_EQ(rig.stack().StepAtLevel(5), 100);
  EXPECT_EQ(rig.stack().StepAtLevel(0), 3);
}

struct EvolutionCase {
  int stackCount;
  int raised;  // -1: nothing
};

void PrintTo(const EvolutionCase& c, std::ostream* out) {
  *out << "stack " << c.stackCount << " raises " << c.raised;
}

class EvolutionTable : public testing::TestWithParam<EvolutionCase> {};

TEST_P(EvolutionTable, RaisesTheIndexTheStrengthCallsFor) {
  PlayerRig rig;
  auto& heard = rig.addRecorder();
  rig.step();
  rig.stack().CheckBrushEvolation(GetParam().stackCount);
  const std::vector<std::string> expected =
      GetParam().raised < 0 ? std::vector<std::string>{}
                            : std::vector<std::string>{"CheckBrushEvolution:" + std::to_string(GetParam().raised)};
  std::vector<std::string> asked;
  for (const std::string& h : heard.heard)
    if (h.rfind("CheckBrushEvolution", 0) == 0) asked.push_back(h);
  EXPECT_EQ(asked, expected);
}

INSTANTIATE_TEST_SUITE_P(DefaultSteps, EvolutionTable,
                         testing::Values(EvolutionCase{-3, -1}, EvolutionCase{0, -1}, EvolutionCase{2, -1},
                                         EvolutionCase{3, 1}, EvolutionCase{23, 1}, EvolutionCase{24, 2},
                                         EvolutionCase{35, 2}, EvolutionCase{36, 3}, EvolutionCase{47, 3},
                                         EvolutionCase{48, 4}, EvolutionCase{69, 4}, EvolutionCase{70, 5},
                                         EvolutionCase{99, 5}, EvolutionCase{100, 5}, EvolutionCase{250, 5}),
                         [](const testing::TestParamInfo<EvolutionCase>& p) {
                           const int n = p.param.stackCount;
                           return (n < 0 ? "minus" + std::to_string(-n) : std::to_string(n));
                         });

// Entering a paint area pours whatever is in the box; an empty box only re-runs the check.
TEST(PlayerStackController, PaintSequencePoursTheBox) {
  PlayerRig rig;
  auto& heard = rig.addRecorder();
  rig.step();
  rig.collect(kRigRed);
  rig.collect(kRigBlue);
  EventManager::PaintSequence.raise(0);
  EXPECT_TRUE(rig.stack().StacksInBox().empty());
  EXPECT_EQ(rig.stack().LastStackPositionIndex(), 0);
  EXPECT_EQ(heard.count("CheckBrushEvolution:1"), 0);  // strength 2: below the first threshold
  rig.stepSeconds(0.4f);
  EXPECT_EQ(rig.countObjects("Pickup"), 0);
  EXPECT_EQ(rig.stack().StackColorDictionary.total(), 2);

  rig.stack().StackCount = 23;
  heard.clear();
  EventManager::PaintSequence.raise(0);  // empty box
  EXPECT_EQ(heard.count("CheckBrushEvolution:1"), 1);
}

// Strength knocked down to 2 by an obstacle asks for nothing at the next pour.
TEST(PlayerStackController, ReducedStrengthBelowTheFirstStepAsksForNothing) {
  PlayerRig rig(5);
  auto& heard = rig.addRecorder();
  rig.step();
  for (int i = 0; i < 4; ++i) rig.collect(kRigRed);
  rig.stack().StackCount = 2.0f;
  heard.clear();
  rig.stack().StacksToBrush(0);
  EXPECT_EQ(heard.heard, std::vector<std::string>{});
}

}  // namespace
