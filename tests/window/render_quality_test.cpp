// The quality steps follow the frame times: down one step for each window of frames that misses
// 60 fps, up again after a while at 60, slower to retry a step that was just lost; pinned, never.
#if SD_HAVE_SDL
#include <gtest/gtest.h>

#include "platform/sdl/render_quality.h"

namespace {

using engine::RenderQuality;
using Level = RenderQuality::Level;

constexpr double kSmooth = 1.0 / 60;
constexpr double kSlow = 1.0 / 30;

void run(RenderQuality& q, double seconds, double frameSeconds) {
  for (int i = 0; i < static_cast<int>(seconds * 60); ++i) q.addFrame(frameSeconds);
}

TEST(RenderQuality, ShadowsGoFirstThenTheRimAndNothingBelow) {
  RenderQuality q;
  run(q, 30, kSmooth);
  EXPECT_EQ(q.level(), Level::Full);
  EXPECT_TRUE(q.shadows());
  q.addFrame(kSlow);  // a single slow frame is not a missed window
  run(q, 1.4, kSmooth);
  EXPECT_EQ(q.level(), Level::Full);
  run(q, 3, kSlow);  // the window with the single slow frame holds; the next one misses
  EXPECT_EQ(q.level(), Level::NoShadows);
  EXPECT_FALSE(q.shadows());
  EXPECT_TRUE(q.rim());
  run(q, 1.5, kSlow);
  EXPECT_EQ(q.level(), Level::Low);
  EXPECT_FALSE(q.rim());
  run(q, 10, kSlow);
  EXPECT_EQ(q.level(), Level::Low);
}

TEST(RenderQuality, AStepIsTriedAgainAfterAWhileAndLaterWhenItIsLostAgain) {
  RenderQuality q;
  run(q, 1.5, kSlow);
  ASSERT_EQ(q.level(), Level::NoShadows);
  run(q, RenderQuality::kRetrySeconds - 2, kSmooth);
  EXPECT_EQ(q.level(), Level::NoShadows) << "not yet";
  run(q, 3, kSmooth);
  ASSERT_EQ(q.level(), Level::Full) << "tried again";
  run(q, 1.5, kSlow);
  ASSERT_EQ(q.level(), Level::NoShadows) << "lost at once";
  run(q, RenderQuality::kRetrySeconds + 3, kSmooth);
  EXPECT_EQ(q.level(), Level::NoShadows) << "the next try waits twice as long";
  run(q, RenderQuality::kRetrySeconds, kSmooth);
  EXPECT_EQ(q.level(), Level::Full);
}

TEST(RenderQuality, PinnedItStaysFull) {
  RenderQuality q;
  q.pin();
  run(q, 10, kSlow);
  EXPECT_EQ(q.level(), Level::Full);
  EXPECT_TRUE(q.shadows());
  EXPECT_TRUE(q.rim());
}

}  // namespace
#endif
