// The picture checks of tests/window/run_xvfb_test.sh: the screenshot that the game wrote on
// closing is a portrait picture with something drawn on it (skipped unless SD_CHECK_SCREENSHOT
// names the file); a wide one taken behind a dialog is dimmed to its very corners (skipped unless
// SD_CHECK_COVERED_SCREENSHOT names it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>

#include "support/png_picture.h"

namespace {

TEST(ScreenshotCheck, IsAPortraitPictureThatIsNotBlank) {
  const char* path = std::getenv("SD_CHECK_SCREENSHOT");
  if (!path || !*path) GTEST_SKIP() << "SD_CHECK_SCREENSHOT names no picture";
  sd_test::PngPicture picture;
  ASSERT_TRUE(picture.load(path)) << "cannot read the PNG file \"" << path << "\"";
  EXPECT_EQ(picture.width, 540);
  EXPECT_EQ(picture.height, 960);
  // A blank frame is one colour; a drawn one has shading, text edges and several objects.
  EXPECT_GE(picture.distinctColours(), 64u);
  std::map<std::uint32_t, std::size_t> counts;
  for (std::size_t i = 0; i + 3 < picture.rgba.size(); i += 4)
    ++counts[static_cast<std::uint32_t>(picture.rgba[i]) << 16 | static_cast<std::uint32_t>(picture.rgba[i + 1]) << 8 |
             picture.rgba[i + 2]];
  std::size_t largest = 0;
  for (const auto& [colour, n] : counts) largest = std::max(largest, n);
  EXPECT_LT(largest, picture.rgba.size() / 4 * 8 / 10) << "one colour covers over 80% of the picture";
}

// The settings panel's backdrop is near black and nearly opaque: every corner of the window is
// as dark as it makes the brightest sky, not only the middle column the canvas fills.
TEST(ScreenshotCheck, AWideWindowIsCoveredToItsCorners) {
  const char* path = std::getenv("SD_CHECK_COVERED_SCREENSHOT");
  if (!path || !*path) GTEST_SKIP() << "SD_CHECK_COVERED_SCREENSHOT names no picture";
  sd_test::PngPicture picture;
  ASSERT_TRUE(picture.load(path)) << "cannot read the PNG file \"" << path << "\"";
  ASSERT_GT(picture.width, picture.height) << "a landscape picture";
  const int w = picture.width, h = picture.height;
  for (auto [x, y] : {std::pair{2, 2}, {w - 3, 2}, {2, h - 3}, {w - 3, h - 3}}) {
    const sd_test::PngPicture::Rgba p = picture.at(x, y);
    EXPECT_LT(std::max({p.r, p.g, p.b}), 60) << "not covered at " << x << "," << y << ": " << p.r << " " << p.g << " " << p.b;
  }
}

}  // namespace
