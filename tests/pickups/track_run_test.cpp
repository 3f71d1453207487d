// A scripted headless run of a small track from its own build list (tests/pickups/fixtures/track):
// a tap starts the run, the player shoots a fire-rate gate and takes it, shoots a paint bottle
// full, takes the pickups into its box, runs through a money pickup and pours the box onto the
// brush at the paint area, which then paints the wall in the bottle's colour.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <random>
#include <string>

#include "combat/player_attack_controller.h"
#include "game/game_layers.h"
#include "game/record/persist_data.h"
#include "paint/brush_controller.h"
#include "paint/player_stack_controller.h"
#include "pickups/collectable_bottle_controller.h"
#include "platform/fx/paint_canvas.h"
#include "platform/headless/scripted_input.h"
#include "player/player_controller.h"
#include "support/build_session.h"
#include "support/channel_log.h"
#include "support/overlaid_assets.h"
#include "support/player_rig.h"
#include "source_tree.h"

namespace {

namespace fs = std::filesystem;
using engine::GameObject;

constexpr engine::Color kTrackRed{0.9f, 0.2f, 0.25f, 1};  // the bottle prefab's paint

class TrackRun : public testing::Test {
 protected:
  void SetUp() override {
    session_ = std::make_unique<sd_test::BuildSession>(
        sd_test::BuildSession::Options{assets_.root(), nullptr, engine::ScriptedInput::tapAt(2, {540, 1200})});
    ASSERT_TRUE(session_->booted());
    log_ = session_->world().createObject("Log")->addComponent<sd_test::ChannelLog>();
  }
  void TearDown() override { session_.reset(); }
  // Runs frames until the player's z has reached `z`, at most `maxFrames`.
  void runTo(float z, int maxFrames = 3000) {
    for (int i = 0; i < maxFrames && player().transform().position().z < z; ++i) ASSERT_TRUE(session_->step());
  }
  void run(int frames) { ASSERT_TRUE(session_->run(frames)); }
  GameObject& player() { return session_->world().findFirstActive<PlayerController>()->gameObject(); }
  PlayerStackController& stack() { return *player().getComponent<PlayerStackController>(); }
  GameObject& object(const std::string& name) { return *session_->world().findObject(name); }

  sd_test::OverlaidAssets assets_{std::filesystem::path(SD_SOURCE_DIR) / "tests" / "pickups" / "fixtures" / "track", "track"};
  std::unique_ptr<sd_test::BuildSession> session_;
  sd_test::ChannelLog* log_ = nullptr;
};

TEST_F(TrackRun, ShootsABottleFullTakesItsPaintAndPoursItIntoTheBrushAtThePaintArea) {
  run(3);
  ASSERT_EQ(log_->count("OnGameStart"), 1) << "the tap starts the run";
  ASSERT_EQ(PlayerController::PlayerState, PlayerStates::Run);

  runTo(12);
  ASSERT_EQ(log_->skills.size(), 1u) << "the gate on the player's side is taken";
  EXPECT_EQ(log_->skills[0].first, SkillTypes::FireRate);
  EXPECT_GT(log_->skills[0].second, 60) << "bullets raised the gate on the approach";
  EXPECT_LT(player().getComponent<PlayerAttackController>()->FireRate(), 0.15f);

  auto* bottle = object("Paint Bottle").getComponent<CollectableBottleController>();
  ASSERT_NE(bottle, nullptr);
  runTo(62);
  EXPECT_GE(bottle->SpawnedCollectable(), 1) << "the bottle was shot full at least once";
  EXPECT_EQ(object("Paint Bottle").layer(), GameLayers::Default) << "the player ran into the bottle while it held paint";
  const int taken = static_cast<int>(log_->pickups.size());
  EXPECT_EQ(taken, bottle->SpawnedCollectable() + 1) << "every released pickup and the one at the bottle";
  for (const auto& p : log_->pickups) EXPECT_EQ(p.color, kTrackRed);
  EXPECT_FLOAT_EQ(stack().StackCount, static_cast<float>(taken));
  EXPECT_EQ(stack().StackColorDictionary.total(), taken);
  GameObject* box = player().findChild("StackBox");
  ASSERT_NE(box, nullptr);
  for (const auto& p : log_->pickups) {
    ASSERT_TRUE(p.object);
    EXPECT_TRUE(p.object->isDescendantOf(box)) << "each pickup went into the box";
  }

  runTo(85);
  EXPECT_FLOAT_EQ(PersistData::Instance().Money, 5) << "the money pickup paid the income";
  EXPECT_EQ(log_->count("OnIncomeChange"), 1);

  runTo(100.5f);
  EXPECT_EQ(log_->count("PaintSequence"), 1);
  run(90);  // the pour's hops and the move into paint position
  ASSERT_EQ(PlayerController::PlayerState, PlayerStates::Paint);
  for (const auto& p : log_->pickups) EXPECT_FALSE(p.object) << "poured pickups are gone";
  BrushController* brush = player().getComponentInChildren<BrushController>();
  ASSERT_NE(brush, nullptr);
  EXPECT_EQ(brush->TotalColorStackAmount(), taken);
  run(120);
  EXPECT_TRUE(brush->HasColor());
  EXPECT_EQ(brush->CurrentColor(), kTrackRed);
  auto* canvas = object("Paint Area").findChild("Entry/Paint Surface")->getComponent<engine::PaintCanvas>();
  ASSERT_NE(canvas, nullptr);
  const auto at = canvas->colorAt(brush->PaintSphereOf()->transform().position());
  ASSERT_TRUE(at.has_value());
  EXPECT_NEAR(at->r, kTrackRed.r, 0.1f);
  EXPECT_NEAR(at->g, kTrackRed.g, 0.1f);
  EXPECT_NEAR(at->b, kTrackRed.b, 0.1f);

  // The exit at the wall's end hands the player back to running.
  runTo(120, 60 * 60);
  EXPECT_EQ(log_->count("OnExitPaintSequence"), 1);
  run(40);
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::Run);
}

}  // namespace
