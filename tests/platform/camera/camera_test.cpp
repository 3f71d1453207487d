// The main camera is the live camera of highest priority; screen points of world points.
#include <gtest/gtest.h>

#include "platform/anim/recording_field_context.h"
#include "platform/camera/camera.h"
#include "platform/camera/camera_system.h"
#include "platform/camera/camera_types.h"
#include "platform/core/world.h"

namespace {

using namespace engine;
using sd_test::RecordingFieldContext;

constexpr float kDt = 1.0f / 60.0f;

class CameraTest : public ::testing::Test {
 protected:
  // Puts each camera on an object of its own, so one can be switched off without the others. The
  // priority is set after the component was added, so the choice of main camera has to take later
  // changes into account.
  Camera* camera(const char* name, int priority) {
    auto* c = world.createObject(name)->addComponent<Camera>();
    c->setPriority(priority);
    return c;
  }
  // Asks the system anew on each call. The tests switch cameras and call this without a step in
  // between, so a change has to show at once.
  Camera* main() { return world.system<CameraSystem>().mainCamera(); }

  World world;
};

TEST_F(CameraTest, AHigherCameraTakesTheViewAndHandsItBackWhenSwitchedOff) {
  Camera* run = camera("RunCam", 0);
  Camera* paint = camera("PaintCam", 10);
  paint->gameObject().setActive(false);
  EXPECT_EQ(main(), run);

  paint->gameObject().setActive(true);
  EXPECT_EQ(main(), paint);
  paint->gameObject().setActive(false);
  EXPECT_EQ(main(), run);

  paint->gameObject().setActive(true);
  paint->setEnabled(false);  // the component's own switch counts as well
  EXPECT_EQ(main(), run);

  world.destroy(&run->gameObject());
  world.step(kDt);
  // The paint camera's component is still off, so destroying the other one leaves no live camera.
  // The main camera is then null, and a screen point comes back as the zero vector instead of
  // failing.
  EXPECT_EQ(main(), nullptr);
  EXPECT_EQ(world.system<CameraSystem>().worldToScreenPoint({1, 2, 3}), Vec3{});
}

TEST_F(CameraTest, AmongEqualPrioritiesTheCameraEnabledLastWins) {
  Camera* a = camera("A", 5);
  Camera* b = camera("B", 5);
  EXPECT_EQ(main(), b);
  // Switching A off and on makes it the one enabled last, so it overtakes B although it was
  // created first.
  a->setEnabled(false);
  a->setEnabled(true);
  EXPECT_EQ(main(), a);
  a->gameObject().setActive(false);
  EXPECT_EQ(main(), b);
}

TEST_F(CameraTest, WorldToScreenPointOfKnownPoints) {
  world.input().setScreenSize({1080, 1920});
  Camera* c = camera("Cam", 0);
  c->setFieldOfView(90);  // tan(45) = 1: at depth d the screen spans 2d high and 2d * 9/16 wide
  // Screen y counts upward from the bottom edge, and z is the depth in front of the camera. In the
  // last row, half of the half-extents at depth 10 (5.625 wide, 10 high) gives 540 - 270 = 270 and
  // 960 - 480 = 480.
  struct Case {
    Vec3 world;
    Vec3 screen;
  } cases[] = {
      {{0, 0, 10}, {540, 960, 10}},
      {{0, 10, 10}, {540, 1920, 10}},       // top edge
      {{5.625f, 0, 10}, {1080, 960, 10}},   // right edge
      {{-2.8125f, -5, 10}, {270, 480, 10}},
  };
  for (const Case& k : cases) {
    Vec3 s = world.system<CameraSystem>().worldToScreenPoint(k.world);
    EXPECT_NEAR(s.x, k.screen.x, 1e-2) << k.world.x << "," << k.world.y;
    EXPECT_NEAR(s.y, k.screen.y, 1e-2) << k.world.x << "," << k.world.y;
    EXPECT_NEAR(s.z, k.screen.z, 1e-4);
  }

  // Placed and turned to look along +x: a point 4 units ahead of it is at the screen centre.
  c->transform().setPosition({0, 5, -10});
  // A quarter turn about y points the camera along +x, so depth is now measured in x: 4 - 0 = 4
  // for the first point and -4 for the one behind. The sign of z is what tells them apart.
  c->transform().setEulerAngles({0, 90, 0});
  Vec3 s = c->worldToScreenPoint({4, 5, -10});
  EXPECT_NEAR(s.x, 540, 1e-2);
  EXPECT_NEAR(s.y, 960, 1e-2);
  EXPECT_NEAR(s.z, 4, 1e-4);
  EXPECT_LT(c->worldToScreenPoint({-4, 5, -10}).z, 0);  // behind it
}

TEST_F(CameraTest, AFollowingCameraKeepsItsOffsetFromTheTargetAtTheEndOfEachFrame) {
  GameObject* player = world.createObject("Player");
  Camera* c = camera("Cam", 0);
  // Off while target and offset are set, so that both are in place when enabling moves the camera;
  // no step is needed for that first position.
  c->gameObject().setActive(false);
  c->setFollow(player);
  c->setFollowOffset({0, 6, -8});
  c->gameObject().setActive(true);  // snaps when enabled
  EXPECT_EQ(c->transform().position(), (Vec3{0, 6, -8}));

  player->transform().setPosition({1, 0, 20});
  // The camera lands on target plus offset: 1 + 0, 0 + 6 and 20 - 8 = 12.
  world.step(kDt);
  EXPECT_EQ(c->transform().position(), (Vec3{1, 6, 12}));

  world.destroy(player);
  // Two frames, so that the camera is also seen to stay put in a full frame after the one in which
  // the target was destroyed.
  world.step(kDt);
  world.step(kDt);
  EXPECT_EQ(c->transform().position(), (Vec3{1, 6, 12}));  // target gone: stays
}

TEST_F(CameraTest, FieldsReadFromJson) {
  registerCameraTypes(TypeRegistry::global());
  GameObject* player = world.createObject("Player");
  RecordingFieldContext ctx;
  ctx.objects["player"] = player;
  // This camera belongs to no object or world, so the test is limited to reading fields into it
  // and getting them back.
  Camera read;
  ctx.readFields(*TypeRegistry::global().findComponent("Camera"), static_cast<Component*>(&read), Json::parse(R"({
      "priority": 10, "fieldOfView": 40, "near": 0.1, "far": 300,
      "follow": {"ref": "player"}, "followOffset": [0, 7, -9]})"));
  // A key that the type does not list is recorded as an error, so this also checks that the names
  // used in the JSON are registered.
  ASSERT_TRUE(ctx.errors.empty()) << ctx.errors.front();
  EXPECT_EQ(read.priority(), 10);
  EXPECT_EQ(read.fieldOfView(), 40);
  EXPECT_FLOAT_EQ(read.nearPlane(), 0.1f);
  EXPECT_EQ(read.farPlane(), 300);
  // The reference goes through the context's object table, which maps the id "player" to the
  // object created above.
  EXPECT_EQ(read.follow(), player);
  EXPECT_EQ(read.followOffset(), (Vec3{0, 7, -9}));
}

}  // namespace
