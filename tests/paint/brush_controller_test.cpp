#include "paint/brush_controller.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/event_manager.h"
#include "game/record/persist_data.h"
#include "paint/brush_group_controller.h"
#include "paint/player_stack_controller.h"
#include "platform/fx/haptics.h"
#include "platform/fx/paint_canvas.h"
#include "platform/fx/paint_sphere.h"
#include "platform/fx/particle_system.h"
#include "platform/fx/skinned_mesh_renderer.h"
#include "player/player_controller.h"
#include "player/player_movement_controller.h"
#include "support/player_rig.h"

namespace {

using sd_test::PlayerRig;

constexpr engine::Color kRed{1, 0, 0, 1};
constexpr engine::Color kBlue{0, 0, 1, 1};
constexpr engine::Color kGreen{0, 1, 0, 1};

void expectColorNear(engine::Color got, engine::Color want, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_NEAR(got.r, want.r, 0.02f);
  EXPECT_NEAR(got.g, want.g, 0.02f);
  EXPECT_NEAR(got.b, want.b, 0.02f);
  EXPECT_NEAR(got.a, want.a, 0.02f);
}

// The player stands with its brush tip on a paint surface whose top is at y 0, the movement off so
// the test moves it, the play state Paint.
class PaintingTest : public testing::Test {
 protected:
  void SetUp() override {
    rig.step();
    rig.movement().setEnabled(false);
    area = rig.addPaintArea(-2, 16, 0.0f, false, 256);
    rig.player().transform().setPosition({0, -0.33f, 0});
    rig.step();
  }
  BrushController& brush() { return rig.brush(0); }
  float brushZ() { return brush().transform().position().z; }
  engine::Vec3 tip() { return brush().PaintSphereOf()->transform().position(); }
  // Moves the player `dz` along z, one frame.
  void advance(float dz) {
    engine::Transform& t = rig.player().transform();
    t.setPosition(t.position() + engine::Vec3{0, 0, dz});
    rig.step();
  }
  void beginPainting(float length) {
    rig.stack().StackCount = 100;  // full opacity, so the canvas shows the colours themselves
    rig.brushGroup().CalculateOpacity(0);
    brush().SetSplash(rig.controller().SplashParticle());  // as the player does when painting starts
    brush().GetExitPoint(brushZ() + length);
    PlayerController::PlayerState = PlayerStates::Paint;
  }

  PlayerRig rig;
  sd_test::PaintArea area;
};

// Area length 10 with red 3 and blue 2: a share of 2; red is spent at about 2, 4 and 6 (gone at
// 6), blue at about 8, and blue still holds 1 at the exit. The surface shows red then blue.
TEST_F(PaintingTest, WorkedExampleInTheMapAndOnTheCanvas) {
  for (engine::Color c : {kRed, kRed, kRed, kBlue, kBlue}) rig.collect(c);
  const ColorStack& map = rig.stack().StackColorDictionary;
  beginPainting(10);
  EXPECT_FLOAT_EQ(brush().DistanceMultiplyAmount(), 2.0f);
  EXPECT_EQ(brush().TotalColorStackAmount(), 5);

  const float startZ = brushZ();
  const engine::Vec3 startTip = tip();
  struct Change {
    float at;
    int red, blue;
  };
  std::vector<Change> changes;
  int red = map.countOf(kRed), blue = map.countOf(kBlue);
  // About the paint speed (3.5 units a second); each share is measured from where the last unit
  // was spent, so the frames' overshoot adds up a little.
  while (brushZ() - startZ < 12) {
    advance(0.05f);
    if (map.countOf(kRed) != red || map.countOf(kBlue) != blue) {
      red = map.countOf(kRed);
      blue = map.countOf(kBlue);
      changes.push_back({brushZ() - startZ, red, blue});
    }
  }
  ASSERT_EQ(changes.size(), 4u);
  const float expectedAt[] = {2, 4, 6, 8};
  const int expectedRed[] = {2, 1, 0, 0};
  const int expectedBlue[] = {2, 2, 2, 1};
  for (std::size_t i = 0; i < 4; ++i) {
    EXPECT_GE(changes[i].at, expectedAt[i] - 1e-3f) << "change " << i;
    EXPECT_LE(changes[i].at, expectedAt[i] + 0.05f * static_cast<float>(i + 1) + 1e-3f) << "change " << i;
    EXPECT_EQ(changes[i].red, expectedRed[i]) << "change " << i;
    EXPECT_EQ(changes[i].blue, expectedBlue[i]) << "change " << i;
  }
  EXPECT_FALSE(map.contains(kRed));
  EXPECT_EQ(map.countOf(kBlue), 1);
  EXPECT_EQ(brush().CurrentColor(), kBlue);

  for (float d : {0.5f, 3.0f, 5.5f})
    expectColorNear(*area.canvas->colorAt(startTip + engine::Vec3{0, 0, d}), kRed, "red band at " + std::to_string(d));
  for (float d : {6.5f, 8.0f, 9.5f, 11.5f})
    expectColorNear(*area.canvas->colorAt(startTip + engine::Vec3{0, 0, d}), kBlue, "blue band at " + std::to_string(d));
  // Beside the stroke the surface is untouched.
  expectColorNear(*area.canvas->colorAt(startTip + engine::Vec3{1.5f, 0, 3}), engine::Color::clear(), "beside");
}

TEST_F(PaintingTest, BristlesAndSplashTakeTheColour) {
  rig.collect(kGreen);
  beginPainting(5);
  advance(0.1f);
  auto* bristle = rig.brushModel(0).findChild("Hair/HairMesh")->getComponent<engine::SkinnedMeshRenderer>();
  EXPECT_EQ(bristle->material()->color(), kGreen);
  EXPECT_EQ(brush().PaintSphereOf()->color(), kGreen);
  // The splash's alpha is the opacity plus 0.25: 1.25 at full strength.
  const engine::Color splash = rig.controller().SplashParticle()->startColor();
  EXPECT_EQ(splash, (engine::Color{0, 1, 0, 1.25f}));
}

// With nothing in the stack there is no colour to paint with: the sphere stays off and the surface
// clean until a colour arrives, which is then painted (an empty stack's share never spends it).
TEST_F(PaintingTest, EmptyStackPaintsNothingUntilAColourArrives) {
  beginPainting(10);
  EXPECT_TRUE(std::isinf(brush().DistanceMultiplyAmount()));
  const engine::Vec3 startTip = tip();
  for (int i = 0; i < 20; ++i) advance(0.1f);
  EXPECT_FALSE(brush().PaintSphereOf()->gameObject().activeSelf());
  EXPECT_FALSE(brush().HasColor());
  expectColorNear(*area.canvas->colorAt(startTip + engine::Vec3{0, 0, 1}), engine::Color::clear(), "unpainted");

  rig.collect(kGreen);
  for (int i = 0; i < 20; ++i) advance(0.1f);
  EXPECT_TRUE(brush().PaintSphereOf()->gameObject().activeSelf());
  EXPECT_EQ(rig.stack().StackColorDictionary.countOf(kGreen), 1);
  expectColorNear(*area.canvas->colorAt(startTip + engine::Vec3{0, 0, 3}), kGreen, "painted");
}

// Outside Paint the brush does nothing; the exit switches its sphere off.
TEST_F(PaintingTest, PaintsOnlyInPaintAndStopsAtTheExit) {
  rig.collect(kRed);
  beginPainting(10);
  PlayerController::PlayerState = PlayerStates::Run;
  advance(0.1f);
  EXPECT_FALSE(brush().PaintSphereOf()->gameObject().activeSelf());
  PlayerController::PlayerState = PlayerStates::Paint;
  advance(0.1f);
  EXPECT_TRUE(brush().PaintSphereOf()->gameObject().activeSelf());
  brush().ExitSequence();
  EXPECT_FALSE(brush().PaintSphereOf()->gameObject().activeSelf());
}

struct StrengthCase {
  float stackCount;
  float opacity;
  float interval;
};

void PrintTo(const StrengthCase& c, std::ostream* out) {
  *out << "stack " << c.stackCount << ": opacity " << c.opacity << ", every " << c.interval << " s";
}

class StrengthTable : public testing::TestWithParam<StrengthCase> {};

TEST_P(StrengthTable, OpacityAndEarningIntervalFollowTheStrength) {
  PlayerRig rig;
  rig.step();
  rig.stack().StackCount = GetParam().stackCount;
  rig.brush(0).SetOpacityNRadius(0);
  EXPECT_NEAR(rig.brush(0).Opacity(), GetParam().opacity, 1e-5f);
  EXPECT_NEAR(rig.brush(0).MoneyEarnFrequence(), GetParam().interval, 1e-5f);
  EXPECT_NEAR(rig.brush(0).PaintSphereOf()->opacity(), GetParam().opacity, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(DefaultSteps, StrengthTable,
                         testing::Values(StrengthCase{-4, 0.02f, 1.5f}, StrengthCase{0, 0.02f, 1.5f},
                                         StrengthCase{50, 0.51f, 0.825f}, StrengthCase{100, 1.0f, 0.15f},
                                         StrengthCase{250, 1.0f, 0.15f}),
                         [](const testing::TestParamInfo<StrengthCase>& p) {
                           const int n = static_cast<int>(p.param.stackCount);
                           return "stack" + (n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n));
                         });

// The brush rests on the surface; payments need an unbroken stretch of contact as long as the
// interval (1.5 s at an empty stack).
class EarningTest : public PaintingTest {
 protected:
  void SetUp() override {
    rig.addParticleManager();
    heard = &rig.addRecorder();
    PaintingTest::SetUp();
    PersistData::Instance().Money = 100;
    rig.brush(0).SetOpacityNRadius(0);
  }
  void lift(bool up) {
    rig.player().transform().setPosition({0, up ? 5.0f : -0.33f, 0});
  }
  sd_test::ChannelRecorder* heard = nullptr;
};

TEST_F(EarningTest, PaysIncomeAfterTheIntervalOfContact) {
  rig.step(86);
  EXPECT_FLOAT_EQ(PersistData::Instance().Money, 100);
  rig.step(6);
  EXPECT_FLOAT_EQ(PersistData::Instance().Money, 105);
  EXPECT_EQ(heard->count("OnIncrementalUpgrade"), 1);
  EXPECT_EQ(heard->count("OnIncomeChange"), 0);
  EXPECT_EQ(rig.world().system<engine::Haptics>().count(engine::HapticImpact::Medium), 1);
  ASSERT_EQ(rig.countObjects("MoneyFx"), 1);
  const engine::Vec3 at = rig.objectsNamed("MoneyFx")[0]->transform().position();
  const engine::Vec3 brushAt = rig.brush(0).transform().position();
  EXPECT_NEAR(at.x, brushAt.x + 1, 1e-4f);
  EXPECT_NEAR(at.y, brushAt.y, 1e-4f);
  EXPECT_NEAR(at.z, brushAt.z, 1e-4f);
}

TEST_F(EarningTest, LeavingTheSurfaceForOneStepStartsTheIntervalAgain) {
  rig.step(60);
  lift(true);
  rig.step();
  lift(false);
  rig.step(80);
  EXPECT_FLOAT_EQ(PersistData::Instance().Money, 100);
  rig.step(15);
  EXPECT_FLOAT_EQ(PersistData::Instance().Money, 105);
}

}  // namespace
