#include "paint/brush_group_controller.h"

#include <gtest/gtest.h>

#include "game/event_manager.h"
#include "paint/brush_controller.h"
#include "paint/player_stack_controller.h"
#include "platform/fx/paint_sphere.h"
#include "platform/ui/text.h"
#include "support/player_rig.h"

namespace {

using sd_test::PlayerRig;

std::string label(PlayerRig& rig) {
  return rig.player().findChild("StackCanvas/StackLevel")->getComponent<engine::Text>()->text();
}

class BrushGroupTest : public testing::Test {
 protected:
  void SetUp() override {
    rig.addParticleManager();
    heard = &rig.addRecorder();
    rig.step();
  }
  PlayerRig rig;
  sd_test::ChannelRecorder* heard = nullptr;
};

TEST_F(BrushGroupTest, HoldsSixModelsSmallestFirstWithTheFirstShown) {
  ASSERT_EQ(rig.brushGroup().Brushes().size(), 6u);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rig.brush(i).BrushLevel(), i + 1);
  EXPECT_EQ(rig.shownBrush(), 0);
}

// The event comes at once (the label moves on before the model does), the effect after 0.1 s,
// the swap after 0.18 s.
TEST_F(BrushGroupTest, EvolvesWithEffectThenSwap) {
  rig.brushGroup().BrushEvolation(1);
  EXPECT_EQ(heard->count("OnBrushEvolve"), 1);
  EXPECT_EQ(label(rig), "Lv. 2");
  EXPECT_EQ(rig.shownBrush(), 0);

  rig.step(5);
  EXPECT_EQ(rig.countObjects("EvolveFx"), 0);
  rig.step(2);  // past 0.1 s
  ASSERT_EQ(rig.countObjects("EvolveFx"), 1);
  EXPECT_EQ(rig.objectsNamed("EvolveFx")[0]->parent(), &rig.player());
  EXPECT_EQ(rig.shownBrush(), 0);

  rig.step(3);  // 10 frames: before 0.18 s
  EXPECT_EQ(rig.shownBrush(), 0);
  rig.step(2);
  EXPECT_EQ(rig.shownBrush(), 1);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(rig.brushModel(i).activeSelf(), i == 1) << "model " << i;

  // Asking again for the model shown does nothing.
  rig.brushGroup().BrushEvolation(1);
  rig.stepSeconds(0.3f);
  EXPECT_EQ(heard->count("OnBrushEvolve"), 1);
  EXPECT_EQ(rig.countObjects("EvolveFx"), 1);
  EXPECT_EQ(rig.stack().TargetIndex, 1);
}

// Within the 0.18 s the model is still hidden, so a second request is carried out in full.
TEST_F(BrushGroupTest, RepeatedRequestWithinTheSwapDelayRepeatsEverything) {
  rig.brushGroup().BrushEvolation(2);
  rig.step(3);
  rig.brushGroup().BrushEvolation(2);
  rig.stepSeconds(0.4f);
  EXPECT_EQ(heard->count("OnBrushEvolve"), 2);
  EXPECT_EQ(rig.countObjects("EvolveFx"), 2);
  EXPECT_EQ(rig.shownBrush(), 2);
  EXPECT_EQ(rig.stack().TargetIndex, 2);
  EXPECT_EQ(label(rig), "Lv. 3");
}

// A smaller model is switched to like a bigger one, and the level still counts up.
TEST_F(BrushGroupTest, SwitchesDownToASmallerModel) {
  rig.brushGroup().BrushEvolation(4);
  rig.stepSeconds(0.3f);
  ASSERT_EQ(rig.shownBrush(), 4);
  rig.brushGroup().BrushEvolation(2);
  rig.stepSeconds(0.3f);
  EXPECT_EQ(rig.shownBrush(), 2);
  EXPECT_EQ(heard->count("OnBrushEvolve"), 2);
  EXPECT_EQ(rig.countObjects("EvolveFx"), 2);
  EXPECT_EQ(rig.stack().TargetIndex, 2);
}

// Up to brush 5 and down and up again carries the level past the thresholds: the gauge and the
// label stay sound.
TEST_F(BrushGroupTest, DowngradesCanCarryTheLevelPastTheLastThreshold) {
  for (int index : {5, 1, 5, 1, 5, 1, 5}) {
    rig.brushGroup().BrushEvolation(index);
    rig.stepSeconds(0.3f);
  }
  EXPECT_EQ(rig.stack().TargetIndex, 7);
  EXPECT_EQ(label(rig), "Lv. 8");
  rig.stack().StackCount = 50;
  rig.stack().FillStackImage();
  rig.stepSeconds(0.25f);
  EXPECT_FLOAT_EQ(rig.stack().FillImage->fillAmount(), 0.5f);
}

// At a paint area's entry every model gets its values, the hidden ones too.
TEST_F(BrushGroupTest, PaintSequenceSetsEveryModelsPaintValues) {
  rig.stack().StackCount = 50;
  EventManager::PaintSequence.raise(0);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE("model " + std::to_string(i));
    BrushController& brush = rig.brush(i);
    EXPECT_FLOAT_EQ(brush.Opacity(), 0.51f);
    EXPECT_FLOAT_EQ(brush.MoneyEarnFrequence(), 0.825f);
    ASSERT_NE(brush.PaintSphereOf(), nullptr);
    EXPECT_FLOAT_EQ(brush.PaintSphereOf()->radius(), 0.2f + 0.1f * static_cast<float>(i));
    EXPECT_FLOAT_EQ(brush.PaintSphereOf()->opacity(), 0.51f);
  }
}

}  // namespace
