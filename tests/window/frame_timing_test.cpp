// The frame time handed to the world and the frame rate the overlay shows.
#if SD_HAVE_SDL
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/sdl/frame_rate_counter.h"
#include "platform/sdl/frame_time.h"

namespace {

using namespace engine;

TEST(FrameTime, RealTimeIsPassedOnUpToATenthOfASecond) {
  const struct {
    double real;
    float game;
  } cases[] = {{1.0 / 60, 1.0f / 60}, {0.05, 0.05f}, {0.1, 0.1f}, {0.25, 0.1f}, {12.0, 0.1f},
               {0, 0}, {-0.01, 0}, {std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(capFrameTime(c.real), c.game) << c.real;
}

TEST(FrameRateCounter, ReportsTheLastFullHalfSecond) {
  FrameRateCounter counter;
  EXPECT_EQ(counter.framesPerSecond(), 0);
  for (int i = 0; i < 10; ++i) counter.addFrame(0.01);
  EXPECT_NEAR(counter.framesPerSecond(), 100, 1e-6);  // before a full window: what was counted
  for (int i = 0; i < 40; ++i) counter.addFrame(0.01);
  EXPECT_NEAR(counter.framesPerSecond(), 100, 1e-6);
  // A slower stretch shows only once its window is full.
  for (int i = 0; i < 10; ++i) counter.addFrame(1.0 / 30);
  EXPECT_NEAR(counter.framesPerSecond(), 100, 1e-6);
  for (int i = 0; i < 5; ++i) counter.addFrame(1.0 / 30);
  EXPECT_NEAR(counter.framesPerSecond(), 30, 0.01);
  EXPECT_NEAR(counter.frameMilliseconds(), 1000.0 / 30, 0.01);
}

}  // namespace
#endif
