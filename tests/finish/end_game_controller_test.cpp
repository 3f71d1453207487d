// The finish wall on the real finish prefab: the floor it lays (positions, labels), the 41 colours,
// the obstacle rows, the player's and an enemy car's contact, and the best-distance sign on a win.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/event_manager.h"
#include "game/game_layers.h"
#include "game/record/persist_data.h"
#include "finish/end_game_controller.h"
#include "finish/end_game_obstacle.h"
#include "platform/physics/box_collider.h"
#include "platform/ui/text_mesh.h"
#include "player/player_controller.h"
#include "support/track_stage.h"

namespace {

using engine::Color;
using engine::GameObject;
using engine::Vec3;

// Not zero, so that local positions under the finish and world positions differ by 100 and a
// mix-up of the two shows.
constexpr float kWallZ = 100;

// "x1.0" for 10 tenths, written without any float.
std::string multiplierLabel(int tenths) { return "x" + std::to_string(tenths / 10) + "." + std::to_string(tenths % 10); }

// Counts OnFinishWall while enabled.
struct FinishWallCount : engine::Component {
  int count = 0;
  void Heard() { ++count; }
  // Subscribing on enable and unsubscribing on disable keeps the static event from calling a
  // component that is gone.
  void onEnable() override { EventManager::OnFinishWall.subscribe(this, &FinishWallCount::Heard); }
  void onDisable() override { EventManager::OnFinishWall.unsubscribe(this, &FinishWallCount::Heard); }
};

// Spawns the real finish prefab only when a test calls open(), because the wall reads the saved
// record while it starts: a test that needs a certain record must write it first. After that,
// tests move a player or a probe into the wall, or raise OnGameWin, and read the outcome from the
// finish's children, the player's state and the record.
class EndGameControllerTest : public testing::Test {
 protected:
  // The finish at z = 100; its start step (floor, colours, rows) runs in the first frame.
  void open() {
    finish_ = stage_.spawn("prefabs/finish/finish.json", {0, 0, kWallZ});
    stage_.step();
  }
  EndGameController& wall() { return *finish_->getComponent<EndGameController>(); }
  GameObject& holder() { return *finish_->findChild("FinishGround"); }
  GameObject& sign() { return *finish_->findChild("HighScoreSign"); }
  // The spawned rows and the end target, in placement order.
  std::vector<GameObject*> placements() {
    std::vector<GameObject*> out;
    // The finish also holds the ground holder and the sign, so children are picked by name. Their
    // order is kept, and the row test relies on it.
    for (GameObject* child : finish_->children())
      if (child->name() == "Obstacle Row" || child->name() == "End Target") out.push_back(child);
    return out;
  }
  // `other` walks into the wall: the contact comes in the next frame.
  void touchWall(GameObject& other) {
    other.transform().setPosition({0, -0.482f, kWallZ});
    stage_.step();
  }

  sd_test::TrackStage stage_;
  GameObject* finish_ = nullptr;
};

TEST_F(EndGameControllerTest, LaysThirtyEightSegmentsLabelledXOnePointZeroToXFourPointSevenWithoutDrift) {
  open();
  ASSERT_EQ(holder().childCount(), 38u);
  for (int k = 0; k < 38; ++k) {
    GameObject& segment = *holder().child(static_cast<std::size_t>(k));
    EXPECT_EQ(segment.layer(), GameLayers::FinishGround) << k;
    // The expected z is a product, not a running sum, so rounding errors that pile up from segment
    // to segment would show: the last one must lie at 37 x 5.71 = 211.27.
    EXPECT_NEAR(segment.transform().localPosition().z, 5.71f * static_cast<float>(k), 1e-3f) << k;
    EXPECT_FLOAT_EQ(segment.transform().localPosition().x, 0) << k;
    EXPECT_NEAR(segment.transform().position().z, kWallZ + 5.71f * static_cast<float>(k), 1e-3f) << k;
    const std::vector<engine::TextMesh*> labels = segment.getComponentsInChildren<engine::TextMesh>();
    ASSERT_EQ(labels.size(), 2u);
    // Segment k is labelled 10 + k tenths: k = 0 gives "x1.0", k = 10 gives "x2.0" and k = 37
    // gives "x4.7".
    for (engine::TextMesh* label : labels) EXPECT_EQ(label->text(), multiplierLabel(10 + k)) << k;
  }
  EXPECT_FLOAT_EQ(holder().child(1)->transform().localPosition().z, 5.71f);
  EXPECT_NEAR(holder().child(37)->transform().localPosition().z, 211.27f, 1e-3f);
}

TEST_F(EndGameControllerTest, FortyOneColoursBlendThroughTheFiveStops) {
  open();
  const std::vector<Color>& colors = wall().GroundColors();
  ASSERT_EQ(colors.size(), 41u);
  const Color stops[] = {{0.31f, 0.61f, 1, 1}, {0.41f, 0.31f, 0.94f, 1}, {1, 0.47f, 0.95f, 1}, {1, 0.48f, 0.19f, 1},
                         {1, 0.18f, 0.13f, 1}};
  // The stops sit at colours 0, 10, 20, 30 and 40. Four spans of ten steps plus the final stop
  // make 41.
  for (int s = 0; s < 5; ++s) EXPECT_EQ(colors[static_cast<std::size_t>(s * 10)], stops[s]) << "colour " << s * 10;
  // Halfway between the first two stops, and three tenths from the fourth to the last.
  EXPECT_NEAR(colors[5].r, 0.36f, 1e-6f);
  EXPECT_NEAR(colors[5].g, 0.46f, 1e-6f);
  EXPECT_NEAR(colors[5].b, 0.97f, 1e-6f);
  // Colour 33 is three steps past the stop at 30: 0.48 - 0.30 x 0.3 = 0.39.
  EXPECT_NEAR(colors[33].g, 0.48f + (0.18f - 0.48f) * 0.3f, 1e-6f);
  // Colour 39 is the last one before the final stop: 0.19 - 0.06 x 0.9 = 0.136.
  EXPECT_NEAR(colors[39].b, 0.19f + (0.13f - 0.19f) * 0.9f, 1e-6f);
  for (const Color& c : colors) EXPECT_EQ(c.a, 1.0f);
}

TEST_F(EndGameControllerTest, SpawnsNineteenNumberedRowsAndTheEndTargetBeyondThem) {
  struct Row {
    int number;
    float z;
  };
  std::vector<Row> expected;
  // Eleven rows follow a formula, from number 3 at z = 14 to number 103 at z = 124.
  for (int i = 0; i <= 10; ++i) expected.push_back({3 + 10 * i, 14.0f + 11.0f * static_cast<float>(i)});
  // These eight rows keep the spacing of 11, but their numbers no longer rise by ten, so they are
  // listed one by one. 11 + 8 = 19 rows.
  for (const Row r : {Row{363, 135}, Row{623, 146}, Row{883, 157}, Row{1143, 168}, Row{1403, 179}, Row{1913, 190},
                      Row{2423, 201}, Row{1002933, 212}})
    expected.push_back(r);
  open();
  // The rows are spawned during the wall's own start in the first frame, so their labels are
  // filled in only by another step.
  stage_.step();  // the rows' own start steps: their labels
  const std::vector<GameObject*> placed = placements();
  ASSERT_EQ(placed.size(), 20u);
  for (std::size_t i = 0; i < 19; ++i) {
    GameObject& row = *placed[i];
    EXPECT_EQ(row.name(), "Obstacle Row") << i;
    EXPECT_FLOAT_EQ(row.transform().localPosition().z, expected[i].z) << i;
    // The rows are turned half round about the vertical axis.
    EXPECT_NEAR(row.transform().eulerAngles().y, 180.0f, 1e-3f) << i;
    const std::vector<EndGameObstacle*> obstacles = row.getComponentsInChildren<EndGameObstacle>();
    ASSERT_EQ(obstacles.size(), 3u) << i;
    for (EndGameObstacle* o : obstacles) {
      EXPECT_EQ(o->EndGameObstacleNumber, expected[i].number) << i;
      EXPECT_TRUE(o->IsEndGame) << i;
      ASSERT_NE(o->NumberText(), nullptr) << i;
      EXPECT_EQ(o->NumberText()->text(), std::to_string(expected[i].number)) << i;
    }
  }
  EXPECT_EQ(placed[19]->name(), "End Target");
  // 20 units beyond the last row at 212, so the gap is wider than the 11 between rows.
  EXPECT_FLOAT_EQ(placed[19]->transform().localPosition().z, 232);
}

TEST_F(EndGameControllerTest, APlayerRunningIntoTheWallGetsTheColoursAndStartsTheFinishRunOnce) {
  open();
  // Listens before the player can reach the wall, so the first OnFinishWall cannot be missed.
  auto* heard = stage_.world().createObject("Listener")->addComponent<FinishWallCount>();
  GameObject& player = stage_.addPlayer({0, -0.482f, kWallZ - 3});
  PlayerController::PlayerState = PlayerStates::Run;
  stage_.stepSeconds(0.5f);  // the run carries the player through the wall's trigger
  EXPECT_EQ(PlayerController::PlayerState, PlayerStates::OnFinishWall);
  EXPECT_EQ(heard->count, 1);
  // The change of layer is what makes the finish run start once: the second crossing below raises
  // no event.
  EXPECT_EQ(finish_->layer(), GameLayers::Default) << "the wall leaves the contact layers";
  EXPECT_FALSE(player.isDestroyed()) << "a player contact destroys nothing";
  EXPECT_EQ(player.getComponent<PlayerController>()->ColorIndex(), 1) << "the first segment is met after the wall";

  // Back to the same starting point for a second crossing. Only the wall's state differs from the
  // first time.
  player.transform().setPosition({0, -0.482f, kWallZ - 3});
  stage_.stepSeconds(0.5f);
  EXPECT_EQ(heard->count, 1) << "crossing again does nothing";
}

TEST_F(EndGameControllerTest, AnEnemyCarThatReachesTheWallIsDestroyed) {
  open();
  GameObject* car = stage_.probe(GameLayers::EnemyCar, {0, 1, kWallZ - 1}, {1, 1, 1}, "Enemy Car");
  // The car is destroyed during the step, so the test asks the handle afterwards and not the raw
  // pointer.
  engine::Handle<GameObject> held = car->handle();
  stage_.step();
  EXPECT_FALSE(held) << "gone at the end of the frame of its contact";
  EXPECT_EQ(finish_->layer(), GameLayers::Trigger) << "the wall still waits for the player";
}

TEST_F(EndGameControllerTest, TheSignStandsWhereTheRecordKeepsIt) {
  // Written before open(), because the wall places the sign from the record when it starts.
  PersistData::Instance().HighScoreSignPositionZ = 37.5f;
  open();
  EXPECT_FLOAT_EQ(sign().transform().localPosition().z, 37.5f);
  EXPECT_FLOAT_EQ(sign().transform().localPosition().x, 4.2f) << "x and y stay as laid out";
}

TEST_F(EndGameControllerTest, OnTheFirstLevelTheSignStandsAtTheWall) {
  open();
  EXPECT_FLOAT_EQ(sign().transform().localPosition().z, 0);
}

TEST_F(EndGameControllerTest, AWinWithThePlayerBeyondTheSignMovesItAndStoresItsLocalZLessTwo) {
  open();
  GameObject& player = stage_.addPlayer({0, -0.482f, kWallZ - 3});
  // The wall has to register the player's contact first. Without it a win leaves the sign alone,
  // as the last test shows.
  touchWall(player);
  // In Finish the player no longer runs, so the z set on the next line still holds when the win is
  // raised.
  PlayerController::PlayerState = PlayerStates::Finish;  // stands where the test puts it
  player.transform().setPosition({0, -0.482f, kWallZ + 50});
  EventManager::OnGameWin.raise();
  // Half a second is part of the way through the move: the sign has left 100 but has not reached
  // 152, and the record is still unwritten.
  stage_.stepSeconds(0.5f);
  EXPECT_GT(sign().transform().position().z, kWallZ);
  EXPECT_LT(sign().transform().position().z, kWallZ + 52);
  EXPECT_FLOAT_EQ(PersistData::Instance().HighScoreSignPositionZ, 0) << "stored when the move completes";
  stage_.stepSeconds(0.55f);
  // The sign stops two units beyond the player: 100 + 50 + 2 = 152 in the world, which is 52 from
  // the wall. The record keeps 52 - 2 = 50.
  EXPECT_NEAR(sign().transform().position().z, kWallZ + 52, 1e-3f);
  EXPECT_NEAR(PersistData::Instance().HighScoreSignPositionZ, 50, 1e-3f);
}

TEST_F(EndGameControllerTest, AWinWithThePlayerBehindTheSignLeavesSignAndRecord) {
  PersistData::Instance().HighScoreSignPositionZ = 60;
  open();
  GameObject& player = stage_.addPlayer({0, -0.482f, kWallZ - 3});
  touchWall(player);
  PlayerController::PlayerState = PlayerStates::Finish;
  // The player stands at 140 and the sign at 100 + 60 = 160, so the earlier best is not beaten.
  player.transform().setPosition({0, -0.482f, kWallZ + 40});
  EventManager::OnGameWin.raise();
  // Longer than the 1.05 s within which the winning test sees the move completed, so a move that
  // was started by mistake would be noticed.
  stage_.stepSeconds(1.2f);
  EXPECT_FLOAT_EQ(sign().transform().localPosition().z, 60);
  EXPECT_FLOAT_EQ(PersistData::Instance().HighScoreSignPositionZ, 60);
}

TEST_F(EndGameControllerTest, AWinBeforeThePlayerCrossedTheWallLeavesTheSign) {
  open();
  // The player is put 80 units past the sign without touching the wall. The distance alone would
  // be enough to move the sign, so the missing contact is what holds it back.
  stage_.addPlayer({0, -0.482f, kWallZ + 80});
  EventManager::OnGameWin.raise();
  stage_.stepSeconds(1.2f);
  EXPECT_FLOAT_EQ(sign().transform().localPosition().z, 0);
  EXPECT_FLOAT_EQ(PersistData::Instance().HighScoreSignPositionZ, 0);
}

}  // namespace
