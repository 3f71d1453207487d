// A scripted headless run over the real prefabs: the player runs through six colour pickups (red,
// red, red, blue, blue, yellow), which stay in its box, into a paint area, paints it and runs on.
// The wall must show the stacked colours as bands in stack order, each as long as its share.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "game/record/persist_data.h"
#include "flow/game_manager.h"
#include "paint/brush_controller.h"
#include "paint/player_stack_controller.h"
#include "pickups/collectable.h"
#include "platform/data/asset_database.h"
#include "platform/data/load_problems.h"
#include "platform/fx/paint_canvas.h"
#include "platform/headless/code_scene_source.h"
#include "platform/headless/headless_runner.h"
#include "platform/headless/scripted_input.h"
#include "player/player_controller.h"
#include "support/player_rig.h"
#include "support/temp_data_folder.h"

namespace {

constexpr engine::Color kRunRed{0.9f, 0.1f, 0.1f, 1};
constexpr engine::Color kRunBlue{0.1f, 0.2f, 0.9f, 1};
constexpr engine::Color kRunYellow{0.95f, 0.85f, 0.1f, 1};
constexpr float kAreaZ = 15;  // the entry wall; the paint surface runs 20 units from here

struct Level {
  engine::TemplateRef player, swerve, pickup, area, effects;
};

int nearestColor(engine::Color c) {
  const engine::Color palette[] = {kRunRed, kRunBlue, kRunYellow};
  int best = 0;
  float bestD = 1e9f;
  for (int i = 0; i < 3; ++i) {
    const float d = std::pow(c.r - palette[i].r, 2.0f) + std::pow(c.g - palette[i].g, 2.0f) +
                    std::pow(c.b - palette[i].b, 2.0f);
    if (d < bestD) bestD = d, best = i;
  }
  return best;
}

class PaintRun : public testing::Test {
 protected:
  void SetUp() override {
    assets = std::make_shared<engine::AssetDatabase>(sd_test::assetRoot());
    engine::LoadProblems problems;
    level.player = assets->prefab("prefabs/player/player.json", problems);
    level.swerve = assets->prefab("prefabs/player/swerve_input_system.json", problems);
    level.pickup = assets->prefab("prefabs/pickups/color_pickup.json", problems);
    level.area = assets->prefab("prefabs/pickups/paint_area.json", problems);
    level.effects = assets->prefab("prefabs/fx/particle_manager.json", problems);
    ASSERT_TRUE(problems.empty()) << problems.text();

    auto source = std::make_shared<engine::CodeSceneSource>();
    Level l = level;
    source->add("Paint Run", [l](engine::World& w, engine::GameObject* root) {
      w.createObject("GameManager", root)->addComponent<GameManager>();
      w.instantiate(*l.effects, root);
      w.instantiate(*l.swerve, root);
      w.instantiate(*l.player, {0, -0.482f, 0}, engine::Quat::identity(), root);
      const engine::Color colors[] = {kRunRed, kRunRed, kRunRed, kRunBlue, kRunBlue, kRunYellow};
      for (int i = 0; i < 6; ++i) {
        engine::GameObject* p = w.instantiate(*l.pickup, {0, 0.5f, 4.0f + 1.5f * static_cast<float>(i)},
                                              engine::Quat::identity(), root);
        p->getComponent<Collectable>()->SetColor(colors[i]);
      }
      w.instantiate(*l.area, {0, 0, kAreaZ}, engine::Quat::identity(), root);
      return root;
    });
    runner = std::make_unique<engine::HeadlessRunner>(source);
    runner->world().input().setSource(&input);
    input.playNext(engine::ScriptedInput::tapAt(3, {540, 900}));
    ASSERT_TRUE(runner->boot()) << runner->error();
  }
  void TearDown() override { runner.reset(); }
  engine::World& world() { return runner->world(); }
  PlayerController& player() { return *world().findFirstActive<PlayerController>(); }
  PlayerStackController& stack() { return *world().findFirstActive<PlayerStackController>(); }
  // Steps until `done` holds, at most `limit` frames; returns the frames stepped.
  template <class Fn>
  int stepUntil(Fn done, int limit) {
    for (int i = 0; i < limit; ++i) {
      if (done()) return i;
      EXPECT_TRUE(runner->step()) << runner->error();
    }
    ADD_FAILURE() << "condition not reached in " << limit << " frames";
    return limit;
  }

  sd_test::TempDataFolder data;
  std::shared_ptr<engine::AssetDatabase> assets;
  Level level;
  engine::ScriptedInput input;
  std::unique_ptr<engine::HeadlessRunner> runner;
};

TEST_F(PaintRun, WallShowsTheStackInBands) {
  auto is = [](PlayerStates s) { return [s] { return PlayerController::PlayerState == s; }; };
  stepUntil(is(PlayerStates::Run), 10);
  const int toArea = stepUntil(is(PlayerStates::Idle), 300);
  EXPECT_GT(toArea, 60);  // 1.4 s of running to the wall
  // All six were taken, stayed in the box (room for ten) and were poured at the entry.
  EXPECT_EQ(stack().StackCount, 6);
  EXPECT_TRUE(stack().StacksInBox().empty());
  const ColorStack& map = stack().StackColorDictionary;
  ASSERT_EQ(map.total(), 6);

  const int handsMove = stepUntil(is(PlayerStates::Paint), 120);
  EXPECT_NEAR(handsMove, 72, 2);  // 0.7 s + 0.5 s
  BrushController* brush = world().findFirstActive<BrushController>();
  ASSERT_NE(brush, nullptr);
  engine::PaintCanvas* canvas = world().findFirstActive<engine::PaintCanvas>();
  ASSERT_NE(canvas, nullptr);
  const float startZ = brush->PaintSphereOf()->transform().position().z;
  const float exitZ = kAreaZ + 20;
  const float share = brush->DistanceMultiplyAmount();
  EXPECT_NEAR(share, (exitZ - brush->transform().position().z) / 6, 1e-3f);

  stepUntil(is(PlayerStates::Run), 600);
  // The last unit of the last colour is left for the next area.
  EXPECT_EQ(map.size(), 1u);
  EXPECT_EQ(map.countOf(kRunYellow), 1);
  EXPECT_FALSE(brush->PaintSphereOf()->gameObject().activeSelf());
  EXPECT_GT(PersistData::Instance().Money, 0);  // the brush earned while it touched the surface
  for (int i = 0; i < 20; ++i) ASSERT_TRUE(runner->step());
  EXPECT_NEAR(player().transform().position().y, -0.482f, 1e-4f);

  // Walk the stroke's centre line: red, blue, yellow, with band lengths in the ratio 3 : 2 : 1.
  std::vector<int> bands;
  std::vector<float> bandStart;
  for (float z = startZ; z < exitZ; z += 0.02f) {
    const std::optional<engine::Color> c = canvas->colorAt({0, 0, z});
    ASSERT_TRUE(c.has_value()) << "z " << z;
    ASSERT_GT(c->a, 0.05f) << "unpainted at z " << z;
    const int which = nearestColor(*c);
    if (bands.empty() || bands.back() != which) {
      bands.push_back(which);
      bandStart.push_back(z);
    }
  }
  ASSERT_EQ(bands, (std::vector<int>{0, 1, 2}));
  EXPECT_NEAR(bandStart[1] - bandStart[0], 3 * share, 0.4f);
  EXPECT_NEAR(bandStart[2] - bandStart[1], 2 * share, 0.4f);
  // Beside the stroke the surface stays clean.
  EXPECT_LT(canvas->colorAt({2.5f, 0, startZ + 5})->a, 0.01f);

  const std::string picture = (data.path() / "painted_wall.png").string();
  std::string error;
  EXPECT_TRUE(canvas->savePng(picture, &error)) << error;
}

}  // namespace
