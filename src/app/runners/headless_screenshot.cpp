/*
 * Draws the world into an offscreen SDL window and writes it as a PNG; built without SDL, the same
 * methods only refuse. A run calls open() once, simulate() after each frame and save() at the end.
 * If open() has not succeeded, parts_ is null: simulate() then does nothing and save() fails with
 * a message.
 */
#include "app/runners/headless_screenshot.h"

#if SD_HAVE_SDL
#include <stdlib.h>

#include <optional>

#include "platform/fx/png_file.h"
#include "platform/sdl/frame_drawer.h"
#include "platform/sdl/sdl_window.h"
#endif

namespace app {

#if SD_HAVE_SDL

// Order matters: members are destroyed in reverse, so the drawer goes while its window still
// exists.
struct HeadlessScreenshot::Parts {
  engine::SdlWindow window;
  engine::FrameDrawer drawer;
};

bool HeadlessScreenshot::available() { return true; }

HeadlessScreenshot::HeadlessScreenshot() = default;
// Defined here because unique_ptr needs the complete Parts to delete it.
HeadlessScreenshot::~HeadlessScreenshot() = default;

bool HeadlessScreenshot::open(std::string& error) {
  // Always offscreen: a batch run must not open a window on someone's desktop.
  const char* before = std::getenv("SDL_VIDEODRIVER");
  // Copied, since the setenv below may invalidate the pointer getenv returned.
  const std::optional<std::string> kept = before ? std::optional<std::string>(before) : std::nullopt;
  ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
  parts_ = std::make_unique<Parts>();
  engine::SdlWindow::Options options;
  options.vsync = false;
  std::string why;
  const bool opened = parts_->window.open(options, why);
  // Put back whether or not the window opened, so the override lasts only for this call.
  kept ? ::setenv("SDL_VIDEODRIVER", kept->c_str(), 1) : ::unsetenv("SDL_VIDEODRIVER");
  std::string warning;
  // The drawer is set up only after the window has opened, and `why` comes from whichever step
  // failed.
  if (!opened || !parts_->drawer.init(why, warning)) {
    error = "--screenshot: cannot draw offscreen: " + why;
    parts_.reset();
    return false;
  }
  return true;
}

void HeadlessScreenshot::simulate(engine::World& world, float dt) {
  if (parts_) parts_->drawer.simulate(world, dt);
}

bool HeadlessScreenshot::save(engine::World& world, const std::string& path, std::string& error) {
  if (!parts_) {
    error = "--screenshot: nothing to draw with";
    return false;
  }
  parts_->drawer.draw(world, parts_->window.drawableSize());
  int width = 0, height = 0;
  const std::vector<std::uint8_t> pixels = parts_->window.readPixels(width, height);
  if (pixels.empty()) {
    error = "--screenshot: the offscreen surface has no pixels";
    return false;
  }
  // Rows are packed at four bytes a pixel, hence the stride of width * 4.
  return engine::writePngFile(path, width, height, pixels.data(), width * 4, &error);
}

#else

// Empty, but still needed to complete the type for unique_ptr.
struct HeadlessScreenshot::Parts {};

bool HeadlessScreenshot::available() { return false; }
HeadlessScreenshot::HeadlessScreenshot() = default;
HeadlessScreenshot::~HeadlessScreenshot() = default;
bool HeadlessScreenshot::open(std::string& error) {
  error = "--screenshot needs the window backend, which this build does not have";
  return false;
}
void HeadlessScreenshot::simulate(engine::World&, float) {}
bool HeadlessScreenshot::save(engine::World&, const std::string&, std::string& error) {
  error = "--screenshot needs the window backend, which this build does not have";
  return false;
}

#endif

}  // namespace app
