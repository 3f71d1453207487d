// F5's reload of the level being played: a level file that no longer validates leaves the old
// level running with a message on screen; a good one restarts the level from the new data.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "app/runners/app_runner.h"
#include "app/level_tools/level_reload.h"
#include "app_fixture.h"
#include "game/player_states.h"
#include "finish/end_game_controller.h"
#include "platform/core/world.h"
#include "platform/data/asset_root.h"
#include "platform/ui/text.h"
#include "player/player_controller.h"
#include "support/build_session.h"

namespace {

// Plays level 1 from a copy of the assets in a BuildSession, changes the level's file on disk and
// calls LevelReload on the running world. SetUp must load the layers before it makes the session
// and then step until level 1 is the active scene. The tests read the outcome from the world
// itself: the finish wall's position, the player object and the message on screen. Each looks at
// the world only after a few more steps, so that the reload can take effect.
class LevelReloadTest : public testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(app::AppRunner::loadLayers(engine::assetRoot()), "");
    session_ = std::make_unique<sd_test::BuildSession>(sd_test::BuildSession::Options{engine::assetRoot(), nullptr, {}});
    ASSERT_TRUE(session_->booted());
    steps(3);
    ASSERT_EQ(world().activeSceneBuildIndex(), 2) << "level 1 is played";
  }
  void TearDown() override { session_.reset(); }

  engine::World& world() { return session_->world(); }
  // A failed assert in here leaves only this helper, not the test that called it; the test goes on
  // but is marked as failed.
  void steps(int n) {
    for (int i = 0; i < n; ++i) ASSERT_TRUE(session_->step());
  }
  float finishZ() {
    // Returns -1 when no active finish exists, so a missing one shows up as a wrong number, not a
    // null access.
    EndGameController* finish = world().findFirstActive<EndGameController>();
    return finish ? finish->transform().position().z : -1.0f;
  }
  // Moves the finish wall of level 1 (its "finish" object) to `z` in the copied assets.
  void moveFinish(float z) {
    assets_.edit("scenes/level_01.json", [&](nlohmann::ordered_json& scene) {
      // Objects without an id read as an empty one and are passed over; index 2 of the position is
      // z.
      for (auto& o : scene["scene"]["objects"])
        if (o.value("id", "") == "finish") o["position"][2] = z;
    });
  }

  // Declared before the session so that the copy is there first and is destroyed last.
  sd_test::AssetCopy assets_;
  std::unique_ptr<sd_test::BuildSession> session_;
};

TEST_F(LevelReloadTest, ANewGoodLevelFileRestartsTheLevelFromIt) {
  const float before = finishZ();
  moveFinish(before - 10);
  app::LevelReload reload(world(), session_->source(), engine::assetRoot());
  std::ostringstream err;
  EXPECT_TRUE(reload.reload(err)) << err.str();
  steps(2);
  EXPECT_EQ(world().activeSceneBuildIndex(), 2);
  EXPECT_FLOAT_EQ(finishZ(), before - 10) << "the level was read again";
  EXPECT_EQ(reload.message(), "");
  EXPECT_NE(err.str().find("reloaded scenes/level_01.json"), std::string::npos) << err.str();
}

TEST_F(LevelReloadTest, ALevelFileThatDoesNotValidateLeavesTheOldLevelRunningWithAMessage) {
  const float before = finishZ();
  // Kept only to compare addresses later: a restarted level would have built its own player.
  engine::GameObject* player = world().findObject("Player");
  // Still well-formed JSON, so it is the check of the data that refuses it: an instance cannot be
  // the number 7.
  assets_.writeText("scenes/level_01.json", "{\"scene\": {\"name\": \"Level 1\", \"objects\": [{\"instance\": 7}]}}\n");
  app::LevelReload reload(world(), session_->source(), engine::assetRoot());
  std::ostringstream err;
  EXPECT_FALSE(reload.reload(err));
  steps(2);
  EXPECT_FLOAT_EQ(finishZ(), before);
  EXPECT_EQ(world().findObject("Player"), player) << "the same level goes on";
  EXPECT_NE(reload.message().find("scenes/level_01.json does not validate"), std::string::npos) << reload.message();
  EXPECT_NE(err.str().find("level_01.json"), std::string::npos) << err.str();
  engine::GameObject* shown = world().findObject("Reload Message");
  ASSERT_NE(shown, nullptr);
  const engine::Text* text = shown->getComponentInChildren<engine::Text>();
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text(), reload.message());
  // The message goes after a while, the level keeps going.
  steps(static_cast<int>(app::LevelReload::kMessageSeconds * 60) + 2);
  // The wait is the message time at 60 steps a second plus 2 to spare; 4 seconds, say, would make
  // 242 steps.
  EXPECT_EQ(world().findObject("Reload Message"), nullptr);
  EXPECT_FLOAT_EQ(finishZ(), before);
}

}  // namespace
