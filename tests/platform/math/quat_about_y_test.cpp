// The one-axis turn the spinning decorations use must be the Euler rotation it stands for, to the
// bit: the level's state hash and every replay depend on those rotations.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/math/quat.h"

namespace {

TEST(QuatAboutY, IsBitForBitTheEulerTurnAboutY) {
  int checked = 0;
  for (float degrees = -1080.0f; degrees <= 1080.0f; degrees += 0.37f) {
    for (float d : {degrees, -degrees, degrees * 1e-3f, degrees * 1e3f}) {
      const engine::Quat expected = engine::Quat::fromEuler(engine::Vec3{0.0f, d, 0.0f});
      const engine::Quat turned = engine::Quat::aboutY(d);
      ASSERT_EQ(std::memcmp(&expected, &turned, sizeof expected), 0)
          << d << " degrees: (" << turned.x << ", " << turned.y << ", " << turned.z << ", " << turned.w << ") vs ("
          << expected.x << ", " << expected.y << ", " << expected.z << ", " << expected.w << ")";
      ++checked;
    }
  }
  for (float d : {0.0f, -0.0f, 90.0f, 180.0f, 270.0f, 360.0f, -360.0f}) {
    const engine::Quat expected = engine::Quat::fromEuler(engine::Vec3{0.0f, d, 0.0f});
    const engine::Quat turned = engine::Quat::aboutY(d);
    EXPECT_EQ(std::memcmp(&expected, &turned, sizeof expected), 0) << d << " degrees";
  }
  EXPECT_GT(checked, 20000);
}

}  // namespace
