#include "window/offscreen_window.h"

#if SD_HAVE_SDL
#include <dlfcn.h>

#include <cstdlib>

// GCC names AddressSanitizer builds with __SANITIZE_ADDRESS__, clang through __has_feature.
#if defined(__SANITIZE_ADDRESS__)
#define SD_ADDRESS_SANITIZER 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SD_ADDRESS_SANITIZER 1
#endif
#endif

#if defined(SD_ADDRESS_SANITIZER)
// Mesa's software driver and the libraries under it keep allocations for the life of the process
// and are unloaded at exit, so the leak checker sees them as leaks it cannot even name. Loading
// them for good first keeps their names, and these lines leave their allocations out of the
// report (the game's own code is still checked).
extern "C" const char* __lsan_default_suppressions() {
  return "leak:swrast_dri.so\nleak:libgallium\nleak:libLLVM\nleak:libglapi.so\nleak:libEGL_mesa.so\n"
         "leak:libGLX_mesa.so\nleak:libEGL.so\nleak:libGLESv2.so\nleak:libGLdispatch.so\nleak:libdrm.so\n";
}
#endif

namespace sd_test {

void keepGraphicsLibrariesLoaded() {
#if defined(SD_ADDRESS_SANITIZER)
  static const bool done = [] {
    for (const char* lib : {"libEGL_mesa.so.0", "libGLX_mesa.so.0", "libglapi.so.0", "libLLVM-15.so.1",
                            "/usr/lib/x86_64-linux-gnu/dri/swrast_dri.so", "/usr/lib/aarch64-linux-gnu/dri/swrast_dri.so"})
      dlopen(lib, RTLD_NOW | RTLD_NODELETE);
    return true;
  }();
  (void)done;
#endif
}

OffscreenWindow::OffscreenWindow(int width, int height) {
  keepGraphicsLibrariesLoaded();
  // Always the offscreen driver, so a developer's DISPLAY never pops windows up mid-test.
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  engine::SdlWindow::Options options;
  options.width = width;
  options.height = height;
  options.vsync = false;
  window_.open(options, error_);
}

OffscreenWindow::Rgba OffscreenWindow::pixel(int x, int y) const {
  int w = 0, h = 0;
  std::vector<std::uint8_t> pixels = window_.readPixels(w, h);
  if (x < 0 || y < 0 || x >= w || y >= h) return {-1, -1, -1, -1};
  const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(w) + static_cast<std::size_t>(x)) * 4;
  return {pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
}

}  // namespace sd_test
#endif
