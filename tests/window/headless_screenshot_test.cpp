// --headless --screenshot: the last frame drawn offscreen into a PNG by the program itself (a
// build without the window backend refuses the flag as a usage error instead).
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "app/runners/app_runner.h"
#include "app/runners/headless_screenshot.h"
#include "support/png_picture.h"
#include "support/temp_data_folder.h"
#include "window/offscreen_window.h"
#include "support/drawing_required.h"

namespace {

TEST(HeadlessScreenshot, WritesThePictureOfTheLastFrame) {
  sd_test::TempDataFolder data;
  const std::string shot = (data.path() / "s.png").string();
  std::ostringstream out, err;
#if SD_HAVE_SDL
  sd_test::keepGraphicsLibrariesLoaded();
#endif
  const int code = app::AppRunner::run(
      {"--headless", "--frames", "5", "--screenshot", shot, "--data-dir", (data.path() / "run").string()}, out, err);
  if (!app::HeadlessScreenshot::available()) {
    EXPECT_EQ(code, 2);
    EXPECT_NE(err.str().find("--screenshot needs the window backend"), std::string::npos) << err.str();
    return;
  }
  if (code == 1 && err.str().find("cannot draw offscreen") != std::string::npos) SD_CANNOT_DRAW(err.str());
  ASSERT_EQ(code, 0) << err.str();
  sd_test::PngPicture picture;
  ASSERT_TRUE(picture.load(shot));
  EXPECT_EQ(picture.width, 540);
  EXPECT_EQ(picture.height, 960);
  EXPECT_GT(picture.distinctColours(), 10u) << "a drawn level, not a blank picture";
}

}  // namespace
