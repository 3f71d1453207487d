#pragma once
// A real SDL window with a GLES 3.0 context on SDL's offscreen video driver, so the window backend
// can be tested on machines without a display. Tests that need one skip when it cannot be opened.
#if SD_HAVE_SDL
#include <memory>
#include <string>

#include "platform/sdl/sdl_window.h"

namespace sd_test {

// Under the address sanitizer: loads Mesa's driver libraries for good before SDL does, so that
// their lifelong allocations are named in the leak report and left out of it. Call before any
// window opens; does nothing in other builds.
void keepGraphicsLibrariesLoaded();

class OffscreenWindow {
 public:
  static constexpr int kWidth = 270;   // pixels: a small portrait window keeps software GL quick
  static constexpr int kHeight = 480;

  // Opens it; check open() and skip the test with error() otherwise.
  OffscreenWindow(int width = kWidth, int height = kHeight);
  bool open() const { return window_.isOpen(); }
  const std::string& error() const { return error_; }
  engine::SdlWindow& window() { return window_; }

  // The pixel at (x, y) of the back buffer, counted from the top-left, as RGBA.
  struct Rgba {
    int r, g, b, a;
  };
  Rgba pixel(int x, int y) const;

 private:
  engine::SdlWindow window_;
  std::string error_;
};

}  // namespace sd_test
#endif
