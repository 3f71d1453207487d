#pragma once
// The game's window: SDL's video, a resizable window and an OpenGL ES 3.0 context on it (vsync on
// where the driver allows it). Portrait 540 x 960 by default. One per process at a time; closing
// it (the destructor) shuts SDL's video down again.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/math/vec3.h"

struct SDL_Window;

namespace engine {

class SdlWindow {
 public:
  struct Options {
    int width = 540;   // window size in screen points; the drawable may have more pixels
    int height = 960;
    std::string title = "Swatch Dash";
    bool vsync = true;
  };

  SdlWindow() = default;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow();

  // Why no window can be opened here without trying, or "": on Linux desktops, a session with
  // neither DISPLAY nor WAYLAND_DISPLAY (unless SDL_VIDEODRIVER picks a driver).
  static std::string noDisplayReason();
  // SDL's per-application data folder (created when missing), or "" when SDL has none.
  static std::string prefPath();
  // A message box over the open window (or on its own), for a start that cannot go on; returns at
  // once where no box can be shown.
  void showError(const std::string& title, const std::string& text) const;

  // Starts SDL's video and opens the window with its context. False, with a message in `error`,
  // when there is no display or no GLES 3.0 context.
  bool open(const Options& options, std::string& error);
  bool isOpen() const { return window_ != nullptr; }

  // Pixels of the drawing surface (origin bottom-left for GL and the input model).
  Vec2 drawableSize() const;
  // Whether the driver took the vsync request; without it the runner paces frames itself.
  bool vsync() const { return vsync_; }
  const std::string& videoDriver() const { return driver_; }
  const std::string& glRenderer() const { return renderer_; }
  void swap();
  // The back buffer's pixels as RGBA8 rows, top row first (what a picture file wants).
  std::vector<std::uint8_t> readPixels(int& width, int& height) const;
  SDL_Window* handle() const { return window_; }

 private:
  void close();

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool videoStarted_ = false;
  bool vsync_ = false;
  std::string driver_;
  std::string renderer_;
};

}  // namespace engine
