/*
 * Brings up SDL's video, a window and its OpenGL ES context in open, and takes them down in
 * reverse in close. Each step of close checks and resets its own member, so it works after a
 * partial start and can run twice. That is why open calls it both before starting and when a later
 * step fails, and the destructor needs nothing else.
 */
#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <GLES3/gl3.h>

#include <cstdlib>
#include <cstring>

#include "platform/sdl/gl_state.h"

namespace engine {
namespace {

// A variable that is set but empty counts as unset.
bool envSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

}  // namespace

SdlWindow::~SdlWindow() { close(); }

std::string SdlWindow::noDisplayReason() {
#if defined(__linux__) && !defined(__ANDROID__)
  // An explicitly chosen driver may need no display at all, so this test comes before the display
  // variables.
  if (envSet("SDL_VIDEODRIVER")) return "";
  if (!envSet("DISPLAY") && !envSet("WAYLAND_DISPLAY")) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
#endif
  return "";
}

void SdlWindow::showError(const std::string& title, const std::string& text) const {
  SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), window_);
}

std::string SdlWindow::prefPath() {
  char* path = SDL_GetPrefPath("TolveraStudio", "SwatchDash");
  if (!path) return "";
  // The path is copied because SDL's buffer must go back through SDL_free. Trailing separators are
  // then dropped, but never the last character, so a bare root stays a root.
  std::string out = path;
  SDL_free(path);
  while (out.size() > 1 && (out.back() == '/' || out.back() == '\\')) out.pop_back();
  return out;
}

bool SdlWindow::open(const Options& options, std::string& error) {
  close();
  // The mouse acts as one finger, as the game is played on a phone; real touches come as they are.
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = std::string("cannot start SDL video: ") + SDL_GetError();
    return false;
  }
  // SDL counts subsystem starts, so the flag is set only after success and close makes exactly one
  // matching quit.
  videoStarted_ = true;
  driver_ = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  // These attributes must be set before the window is created, since its pixel format is chosen
  // from them.
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  const Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED, options.width,
                             options.height, flags);
  if (!window_) {
    error = std::string("cannot open a window (") + driver_ + "): " + SDL_GetError();
    close();
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  GlState::forget();  // a new context: nothing of its state is known
  if (!context_) {
    error = std::string("cannot create an OpenGL ES 3.0 context (") + driver_ + "): " + SDL_GetError();
    close();
    return false;
  }
  // The swap interval belongs to the current context, which SDL_GL_CreateContext has just set. The
  // flag is true only when vsync was both asked for and accepted.
  vsync_ = options.vsync && SDL_GL_SetSwapInterval(1) == 0;
  const GLubyte* renderer = glGetString(GL_RENDERER);
  // The query can return null, which a std::string must not be built from.
  renderer_ = renderer ? reinterpret_cast<const char*>(renderer) : "";
  return true;
}

void SdlWindow::close() {
  // The context goes before its window, and both before the video subsystem they depend on.
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  context_ = nullptr;
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (videoStarted_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  videoStarted_ = false;
}

Vec2 SdlWindow::drawableSize() const {
  if (!window_) return {};
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(window_, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlWindow::swap() {
  if (window_) SDL_GL_SwapWindow(window_);
}

// Call this before swap, as the back buffer's contents are undefined afterwards. The size comes
// from the drawable, which on a high-DPI screen is larger than the window size in points.
std::vector<std::uint8_t> SdlWindow::readPixels(int& width, int& height) const {
  const Vec2 size = drawableSize();
  width = static_cast<int>(size.x);
  height = static_cast<int>(size.y);
  if (width <= 0 || height <= 0) return {};
  const std::size_t row = static_cast<std::size_t>(width) * 4;
  std::vector<std::uint8_t> bottomFirst(row * static_cast<std::size_t>(height));
  // The buffer has no padding between rows. An alignment of 8 left set elsewhere would pad a
  // 3-pixel row from 12 to 16 bytes and write past the end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, bottomFirst.data());
  // GL reads from the bottom; pictures start at the top. The window is opaque whatever alpha the
  // blending left behind.
  std::vector<std::uint8_t> topFirst(bottomFirst.size());
  // Rows are copied in reverse: at height 960, row 0 of the result is row 959 of what GL returned.
  for (int y = 0; y < height; ++y)
    std::memcpy(&topFirst[static_cast<std::size_t>(y) * row],
                &bottomFirst[static_cast<std::size_t>(height - 1 - y) * row], row);
  // Alpha is the fourth byte of each pixel, hence the start at 3 and the step of 4.
  for (std::size_t i = 3; i < topFirst.size(); i += 4) topFirst[i] = 255;
  return topFirst;
}

}  // namespace engine
