// The high-score marker on the real prefab: where it starts (at the player, or at the stored place
// of a lost attempt), how it rides with the player in Run only, the label, and the win's reset.
#include <gtest/gtest.h>

#include <string>

#include "game/event_manager.h"
#include "game/game_layers.h"
#include "game/record/persist_data.h"
#include "finish/high_score_controller.h"
#include "platform/ui/text_mesh.h"
#include "player/player_controller.h"
#include "support/track_stage.h"

namespace {

using engine::GameObject;

class HighScoreTest : public testing::Test {
 protected:
  // A stand-in player that moves only when the test moves it, at `playerZ`, and the marker.
  void open(float playerZ) {
    // The player has to stand at its place before the marker's first frame, because a marker
    // without a stored place takes its z from the player at start.
    player_ = stage_.world().createObject("Player");
    player_->setLayer(GameLayers::Player);
    player_->addComponent<PlayerController>();
    player_->transform().setPosition({0, -0.482f, playerZ});
    // Spawned at z 5, a place no test expects, so a marker that failed to move at start would be
    // noticed.
    marker_ = stage_.spawn("prefabs/finish/high_score_marker.json", {0, 0, 5});
    stage_.step();
  }
  void moveTo(float z) {
    player_->transform().setPosition({0, -0.482f, z});
    stage_.step();
  }
  float markerZ() { return marker_->transform().position().z; }
  std::string label() { return marker_->findChild("Label")->getComponent<engine::TextMesh>()->text(); }
  PersistData& data() { return PersistData::Instance(); }

  sd_test::TrackStage stage_;
  GameObject* player_ = nullptr;
  GameObject* marker_ = nullptr;
};

TEST_F(HighScoreTest, OnTheFirstLevelTheMarkerStartsAtThePlayerAndReadsZero) {
  open(12);
  EXPECT_FLOAT_EQ(markerZ(), 12);
  EXPECT_FLOAT_EQ(marker_->transform().position().x, 0) << "x and y stay";
  EXPECT_EQ(label(), "0m");
}

TEST_F(HighScoreTest, AfterALossTheRetryCountsOnlyGroundBeyondTheStoredPlace) {
  // Total and stored place are set before open(), since the marker reads them when it starts.
  data().HighScore = 80;
  data().HighScoreSignLastZPosition = 80;
  open(0.5f);
  EXPECT_FLOAT_EQ(markerZ(), 80);
  EXPECT_EQ(label(), "80m");
  PlayerController::PlayerState = PlayerStates::Run;
  // Ground before the marker was counted in the lost attempt, so neither 60 nor 79.5 changes
  // anything. Only 91.5 lies beyond it and adds 11.5, giving a total of 91.5, which the label
  // rounds to 92.
  moveTo(60);
  moveTo(79.5f);
  EXPECT_FLOAT_EQ(data().HighScore, 80);
  EXPECT_FLOAT_EQ(markerZ(), 80);
  moveTo(80);
  EXPECT_FLOAT_EQ(data().HighScore, 80) << "at the marker nothing is new yet";
  moveTo(91.5f);
  EXPECT_FLOAT_EQ(data().HighScore, 91.5f);
  EXPECT_FLOAT_EQ(data().HighScoreSignLastZPosition, 91.5f);
  EXPECT_FLOAT_EQ(markerZ(), 91.5f);
  EXPECT_EQ(label(), "92m");
}

// Zero doubles as the mark for no stored place, so the marker goes to the player at -7. The total
// of 40 is kept separately and still shows.
TEST_F(HighScoreTest, AStoredPlaceOfExactlyZeroCountsAsUnset) {
  data().HighScoreSignLastZPosition = 0;
  data().HighScore = 40;
  open(-7);
  EXPECT_FLOAT_EQ(markerZ(), -7);
  EXPECT_EQ(label(), "40m");
}

TEST_F(HighScoreTest, TheLabelShowsTheTotalRoundedToWholeMetres) {
  struct Case {
    float total;
    const char* text;
  };
  // The total is rounded to the nearest metre, not cut off: 56.6 reads 57, 56.4 reads 56, and the
  // half in 0.5 goes up to 1.
  for (const Case c : {Case{56.6f, "57m"}, Case{56.4f, "56m"}, Case{0.5f, "1m"}, Case{1234.49f, "1234m"}}) {
    data().HighScore = c.total;
    open(3);
    EXPECT_EQ(label(), c.text) << c.total;
    // Marker and player both go, with a frame to finish the removal, so the next open() cannot
    // pick up the previous player.
    stage_.world().destroy(marker_);
    stage_.world().destroy(player_);
    stage_.step();
  }
}

TEST_F(HighScoreTest, TheMarkerWaitsOutsideRunAndAddsAPaintAreasGroundAtOnce) {
  open(20);
  PlayerController::PlayerState = PlayerStates::Run;
  moveTo(25);
  ASSERT_FLOAT_EQ(data().HighScore, 5);
  // In each of these states the player moves on to 30 while the marker stays at 25 and the total
  // at 5.
  for (PlayerStates waiting : {PlayerStates::Idle, PlayerStates::Paint, PlayerStates::OnFinishWall,
                               PlayerStates::Finish, PlayerStates::Dead}) {
    PlayerController::PlayerState = waiting;
    moveTo(30);
    EXPECT_FLOAT_EQ(markerZ(), 25) << static_cast<int>(waiting);
    EXPECT_FLOAT_EQ(data().HighScore, 5) << static_cast<int>(waiting);
  }
  PlayerController::PlayerState = PlayerStates::Paint;
  moveTo(37);  // 12 units painted while the marker waited
  PlayerController::PlayerState = PlayerStates::Run;
  // Gained ground is measured from the marker, not from the player's last frame. Back in Run, the
  // gap from 25 to 37 adds 12 to the earlier 5 in a single step.
  stage_.step();
  EXPECT_FLOAT_EQ(data().HighScore, 17) << "the painted ground is added in the first frame back in Run";
  EXPECT_FLOAT_EQ(markerZ(), 37);
}

// The win resets only the stored place. The zero it leaves counts as unset, which is why the next
// level's marker begins at the player.
TEST_F(HighScoreTest, AWinClearsTheStoredPlaceSoTheNextLevelStartsAtThePlayer) {
  data().HighScoreSignLastZPosition = 80;
  open(0);
  EventManager::OnGameWin.raise();
  EXPECT_FLOAT_EQ(data().HighScoreSignLastZPosition, 0);
  EXPECT_FLOAT_EQ(markerZ(), 80) << "the marker itself stays for the rest of the level";
}

}  // namespace
