/*
 * Checks that log messages reach the innermost living LogCapture as single lines with a level, and
 * go to stderr when there is none.
 */
#include "platform/services/log.h"

#include <gtest/gtest.h>

#include "platform/services/log_capture.h"
#include "support/host_dependent.h"

namespace {

TEST(LogTest, CaptureReceivesEachMessageAsOneLineWithItsLevel) {
  engine::LogCapture capture;
  engine::log::info("loaded");
  engine::log::warn("\"a\nb\" could not\tbe read\r\n");
  engine::log::error("failed");
  ASSERT_EQ(capture.lines().size(), 3u);
  EXPECT_EQ(capture.lines()[0].level, engine::log::Level::Info);
  // Each control character becomes one space, so the final \r\n leaves two spaces and is not
  // trimmed.
  EXPECT_EQ(capture.texts(engine::log::Level::Warning), std::vector<std::string>{"\"a b\" could not be read  "});
  EXPECT_EQ(capture.texts(engine::log::Level::Error), std::vector<std::string>{"failed"});
}

TEST(LogTest, NestedCaptureRestoresTheOuterOne) {
  engine::LogCapture outer;
  {
    // Takes over from the outer capture until the block ends, when its destructor hands the lines
    // back.
    engine::LogCapture inner;
    engine::log::warn("inner");
    EXPECT_EQ(inner.lines().size(), 1u);
  }
  engine::log::warn("outer");
  ASSERT_EQ(outer.lines().size(), 1u);
  EXPECT_EQ(outer.lines()[0].text, "outer");
}

TEST(LogTest, WithoutAHookLinesGoToStderr) {
  SD_HOST_DEPENDENT("captures file descriptor 2");
  testing::internal::CaptureStderr();
  engine::log::warn("two\nlines");
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "warning: two lines\n");
}

}  // namespace
