// The camera switch on the real camera prefab: the paint view for each paint area, and the end-game
// view from the finish wall on, which nothing turns off.
#include <gtest/gtest.h>

#include <string>

#include "game/event_manager.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_system.h"
#include "support/track_stage.h"

namespace {

using engine::GameObject;

// The fixture spawns the camera prefab and steps once before each test. The tests raise
// EventManager channels and read the outcome straight after, both from a camera object's active
// flag and from the camera that CameraSystem picks as main.
class CameraControllerTest : public testing::Test {
 protected:
  void SetUp() override {
    stage_.spawn("prefabs/finish/cameras.json");
    stage_.step();
  }
  // at(0) throws if no object has the name, so a renamed prefab object fails the test cleanly.
  GameObject& object(const std::string& name) { return *stage_.objectsNamed(name).at(0); }
  std::string mainCamera() {
    engine::Camera* main = stage_.world().system<engine::CameraSystem>().mainCamera();
    return main ? main->gameObject().name() : "";
  }

  sd_test::TrackStage stage_;
};

TEST_F(CameraControllerTest, EachPaintAreaTurnsThePaintViewOnAndLeavingItTurnsItOff) {
  ASSERT_EQ(mainCamera(), "Run Camera");
  // The second pass shows that leaving the first area left the switch ready for use again.
  for (int area = 0; area < 2; ++area) {
    EventManager::PaintSequence.raise(0.4f);
    EXPECT_TRUE(object("Paint Camera").activeSelf()) << area;
    EXPECT_EQ(mainCamera(), "Paint Camera") << area;
    EventManager::OnExitPaintSequence.raise();
    EXPECT_FALSE(object("Paint Camera").activeSelf()) << area;
    EXPECT_EQ(mainCamera(), "Run Camera") << area;
  }
}

TEST_F(CameraControllerTest, TheEndGameViewStaysOnForTheRestOfTheLevel) {
  EventManager::OnFinishWall.raise();
  EXPECT_TRUE(object("End Game Camera").activeSelf());
  EXPECT_EQ(mainCamera(), "End Game Camera");
  // Leaving, entering and leaving again tries both paint events against the end-game view.
  EventManager::OnExitPaintSequence.raise();
  EventManager::PaintSequence.raise(0);
  EventManager::OnExitPaintSequence.raise();
  stage_.step(10);
  EXPECT_TRUE(object("End Game Camera").activeSelf());
  EXPECT_EQ(mainCamera(), "End Game Camera");
}

}  // namespace
