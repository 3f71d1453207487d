// The picture checks of tests/window/run_xvfb_test.sh: the screenshot that the game wrote on
// closing is a portrait picture with something drawn on it (skipped unless SD_CHECK_SCREENSHOT
// names the file); a wide one taken behind a dialog is dimmed to its very corners (skipped unless
// SD_CHECK_COVERED_SCREENSHOT names it); on the end screen's picture the player's own leaderboard
// row lies inside the white panel (skipped unless SD_CHECK_END_SCREENSHOT names it).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <vector>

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

// The player's row is drawn in orange; the panel is the near-white box of the rows. Every orange
// pixel lies inside the panel's rectangle: the rows and columns more than a fifth filled with the
// panel's colour (text rows above and below it have few such pixels).
TEST(ScreenshotCheck, ThePlayersRowIsInsideThePanel) {
  const char* path = std::getenv("SD_CHECK_END_SCREENSHOT");
  if (!path || !*path) GTEST_SKIP() << "SD_CHECK_END_SCREENSHOT names no picture";
  sd_test::PngPicture picture;
  ASSERT_TRUE(picture.load(path)) << "cannot read the PNG file \"" << path << "\"";
  const int w = picture.width, h = picture.height;
  auto panel = [](sd_test::PngPicture::Rgba p) { return p.r >= 236 && p.r <= 250 && std::abs(p.g - p.r) <= 3 && p.b - p.r >= 0 && p.b - p.r <= 5; };
  auto orange = [](sd_test::PngPicture::Rgba p) { return p.r > 200 && p.g > 100 && p.g < 180 && p.b < 70; };
  std::vector<int> rows(static_cast<std::size_t>(h)), columns(static_cast<std::size_t>(w));
  int top = h, bottom = -1, left = w, right = -1, orangeCount = 0;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (panel(picture.at(x, y))) {
        ++rows[static_cast<std::size_t>(y)];
        ++columns[static_cast<std::size_t>(x)];
      }
  int panelTop = h, panelBottom = -1, panelLeft = w, panelRight = -1;
  for (int y = 0; y < h; ++y)
    if (rows[static_cast<std::size_t>(y)] > w / 5) panelTop = std::min(panelTop, y), panelBottom = std::max(panelBottom, y);
  for (int x = 0; x < w; ++x)
    if (columns[static_cast<std::size_t>(x)] > h / 5) panelLeft = std::min(panelLeft, x), panelRight = std::max(panelRight, x);
  ASSERT_LT(panelTop, panelBottom) << "no leaderboard panel in the picture";
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (orange(picture.at(x, y))) {
        ++orangeCount;
        top = std::min(top, y), bottom = std::max(bottom, y), left = std::min(left, x), right = std::max(right, x);
      }
  ASSERT_GT(orangeCount, 50) << "no player's row in the picture";
  EXPECT_GT(top, panelTop) << "the player's row reaches above the panel";
  EXPECT_LT(bottom, panelBottom) << "the player's row hangs below the panel";
  EXPECT_GT(left, panelLeft);
  EXPECT_LT(right, panelRight);
}

}  // namespace
