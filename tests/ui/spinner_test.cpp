// A decoration spinner: half a turn per second at Speed 0.5, about the vertical axis only, from a
// new random angle each time it is enabled.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/math/quat.h"
#include "support/track_stage.h"
#include "ui/spinner.h"

namespace {

// The angle between two rotations, in degrees.
float degreesBetween(engine::Quat a, engine::Quat b) {
  // For unit quaternions the dot product is the cosine of half the angle. A quaternion and its
  // negative are the same rotation, so the sign is dropped.
  const float dot = std::fabs(a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w);
  // Rounding can push the dot product slightly above 1, where acos would return NaN.
  return 2.0f * std::acos(std::fmin(1.0f, dot)) * 57.29578f;
}

class SpinnerTest : public testing::Test {
 protected:
  void SetUp() override {
    object_ = stage_.world().createObject("Decoration");
    // A starting tilt about x and z, so that its removal can be seen.
    object_->transform().setEulerAngles({30, 0, 20});
    spinner_ = object_->addComponent<Spinner>();
    spinner_->Speed = 0.5f;
  }
  sd_test::TrackStage stage_;
  engine::GameObject* object_ = nullptr;
  Spinner* spinner_ = nullptr;
};

TEST_F(SpinnerTest, TurnsHalfATurnPerSecondAtSpeedHalf) {
  // The start is random, so only differences are checked. 0.5 turns x 360 = 180 degrees a second,
  // and the 360 after two seconds shows that the angle is not wrapped.
  const float start = spinner_->Angle();
  stage_.stepSeconds(1);
  EXPECT_NEAR(spinner_->Angle() - start, 180.0f, 0.01f);
  stage_.stepSeconds(1);
  EXPECT_NEAR(spinner_->Angle() - start, 360.0f, 0.02f);
}

TEST_F(SpinnerTest, TurnsAboutTheVerticalAxisInTheNegativeDirectionAndDropsAnyTilt) {
  stage_.step();
  const engine::Quat expected = engine::Quat::fromEuler(engine::Vec3{0, -spinner_->Angle(), 0});
  EXPECT_LT(degreesBetween(object_->transform().rotation(), expected), 0.01f);
  const engine::Vec3 up = object_->transform().up();
  EXPECT_NEAR(up.y, 1.0f, 1e-5f) << "no tilt about x or z is left";
}

TEST_F(SpinnerTest, EachEnableStartsFromANewRandomAngle) {
  const float first = spinner_->Angle();
  EXPECT_GE(first, 0.0f);
  EXPECT_LE(first, 360.0f);
  // Switching the object off and on enables the spinner again, which draws the new angle.
  object_->setActive(false);
  object_->setActive(true);
  EXPECT_NE(spinner_->Angle(), first);
  EXPECT_GE(spinner_->Angle(), 0.0f);
  EXPECT_LE(spinner_->Angle(), 360.0f);
}

}  // namespace
