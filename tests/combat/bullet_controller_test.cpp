// A bullet on its own: its flight along z at 30 units per second, its sideways drift, and its end
// after the range when it hits nothing.
#include <gtest/gtest.h>

#include "combat/bullet_controller.h"
#include "game/game_layers.h"
#include "support/case_name.h"
#include "support/track_stage.h"

namespace {

using engine::GameObject;
using engine::Vec3;

// Each case spawns one bullet at z 2, calls Shoot and follows it through a handle. The test stops
// one frame short of the end to check the position, then steps once more and expects the bullet
// gone. The frame count must agree with the range: 20 units at 30 per second take 40 frames at 60
// per second.
struct FlightCase {
  float xAxis;
  float range;
  int frames;  // range / 30 units per second, in whole frames
};

void PrintTo(const FlightCase& c, std::ostream* out) {
  *out << "x axis " << c.xAxis << ", range " << c.range << ", " << c.frames << " frames";
}

class BulletFlight : public testing::TestWithParam<FlightCase> {
 protected:
  sd_test::TrackStage stage_;
};

TEST_P(BulletFlight, ABulletThatHitsNothingEndsAfterItsRange) {
  const FlightCase& c = GetParam();
  engine::TemplateRef bullet = stage_.world().resources().find("bullets/bullet_1");
  ASSERT_NE(bullet, nullptr);
  GameObject* shot = stage_.world().instantiate(*bullet, Vec3{0, 0.5f, 2}, engine::Quat::identity());
  EXPECT_EQ(shot->layer(), GameLayers::Bullet);
  shot->getComponent<BulletController>()->Shoot(c.xAxis, c.range);
  // The handle turns false once the object is destroyed, where the raw pointer would dangle.
  engine::Handle<GameObject> handle = shot->handle();

  stage_.step(c.frames - 1);
  ASSERT_TRUE(handle);
  const Vec3 late = handle->transform().position();
  // For range 20, 39 frames cover 19.5 units, so z is 21.5.
  EXPECT_NEAR(late.z, 2 + c.range - 0.5f, 1e-3f) << "half a unit a frame, linear";
  const float flown = static_cast<float>(c.frames - 1) / 60.0f;
  // For x axis 3, 39 frames are 0.65 s, so x is 3 * 0.65 / 3.4, about 0.574.
  EXPECT_NEAR(late.x, c.xAxis * flown / 3.4f, 1e-4f) << "the drift takes 3.4 s, linear";
  EXPECT_FLOAT_EQ(late.y, 0.5f);

  stage_.step();
  EXPECT_FALSE(handle) << "gone in the frame that reached the range";
}

INSTANTIATE_TEST_SUITE_P(Combat, BulletFlight,
                         testing::Values(FlightCase{0, 20, 40}, FlightCase{0, 30, 60}, FlightCase{3, 20, 40}),
                         [](const testing::TestParamInfo<FlightCase>& p) {
                           return "x" + sd_test::numberName(p.param.xAxis) + "_range" + sd_test::numberName(p.param.range);
                         });

}  // namespace
