#include "platform/sdl/window_runner.h"

#include <SDL.h>

#include <cstring>

#include "platform/core/world.h"
#include "platform/fx/haptics.h"
#include "platform/fx/sounds.h"
#include "platform/fx/png_file.h"
#include "platform/fx/screen_feedback.h"
#include "platform/sdl/frame_time.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"

#ifdef __EMSCRIPTEN__
#include "platform/web/web_page.h"
#endif

namespace engine {
namespace {

RuntimePlatform platformOfThisDevice() {
  const char* name = SDL_GetPlatform();
  if (std::strcmp(name, "Android") == 0) return RuntimePlatform::Android;
  if (std::strcmp(name, "iOS") == 0) return RuntimePlatform::IPhone;
  return RuntimePlatform::Desktop;
}

}  // namespace

WindowRunner::WindowRunner(World& world, SdlWindow& window) : world_(world), window_(window), pointer_(world.input()) {}

WindowRunner::~WindowRunner() {
  if (world_.input().source() == &pointer_) world_.input().setSource(nullptr);
  if (Haptics* h = world_.findSystem<Haptics>()) h->setBackend({});
  if (Sounds* s = world_.findSystem<Sounds>()) s->setBackend({});
}

bool WindowRunner::init() {
  if (!drawer_.init(error_, warning_)) return false;
  world_.input().setSource(&pointer_);
  world_.input().setScreenSize(window_.drawableSize());
  world_.setPlatform(platformOfThisDevice());
  if (haptics_.open()) world_.system<Haptics>().setBackend([this](HapticImpact kind) { haptics_.play(kind); });
  world_.system<Sounds>().setBackend({[this](SoundCue cue) { audio_.play(cue); },
                                      [this](std::optional<SoundCue> cue) { audio_.loop(cue); },
                                      [this](SoundCue cue, float pitch) { audio_.play(cue, pitch); },
                                      [this](bool on) { audio_.music(on); }});
  return true;
}

void WindowRunner::setAutopilot(InputSource* source) {
  autopilot_ = source;
  world_.input().setSource(source ? source : &pointer_);
}

Vec2 WindowRunner::fingerPoint(const SDL_Event& event) const {
  const Vec2 size = window_.drawableSize();
  return {event.tfinger.x * size.x, (1 - event.tfinger.y) * size.y};
}

bool WindowRunner::pauseButtonTouch(const SDL_Event& event) {
  if (event.type == SDL_FINGERDOWN && drawer_.pause().onPauseButton(fingerPoint(event), window_.drawableSize())) {
    pauseFinger_ = true;
    return true;
  }
  if (!pauseFinger_) return false;
  if (event.type == SDL_FINGERUP) {
    pauseFinger_ = false;
    if (!drawer_.pause().onPauseButton(fingerPoint(event), window_.drawableSize())) return true;
    if (drawer_.pause().mode() == PauseScreen::Mode::Menu) {
      resume();
      world_.system<Sounds>().play(SoundCue::Click);
    } else {
      openPausePanel();
    }
  }
  return true;
}

void WindowRunner::dialogTap(const SDL_Event& event) {
  UiSystem* ui = world_.findSystem<UiSystem>();
  if (!ui || (event.type != SDL_FINGERDOWN && event.type != SDL_FINGERUP)) return;
  Component* at = ui->handlerAt(fingerPoint(event));
  Button* button = at ? at->gameObject().getComponent<Button>() : nullptr;
  if (event.type == SDL_FINGERDOWN) {
    dialogPress_ = button;
    return;
  }
  if (button && button == dialogPress_) button->click();
  dialogPress_ = nullptr;
}

void WindowRunner::handleEvent(const SDL_Event& event) {
  const bool finger = event.type == SDL_FINGERDOWN || event.type == SDL_FINGERMOTION || event.type == SDL_FINGERUP;
  if (finger && pauseButtonTouch(event)) return;
  if (finger && drawer_.pause().visible()) return pauseScreenTap(event);
  if (finger && dialog_) return dialogTap(event);
  if (finger && autopilot_ && event.type == SDL_FINGERDOWN) setAutopilot(nullptr);  // the player takes over
  if (pointer_.handleEvent(event)) return;
  switch (event.type) {
    case SDL_QUIT:
    case SDL_APP_TERMINATING: requestQuit(); return;
    case SDL_KEYDOWN:
      if (event.key.repeat) return;
      if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
#ifdef __EMSCRIPTEN__
        if (drawer_.pause().mode() == PauseScreen::Mode::Menu) resume();
#else
        if (drawer_.pause().mode() == PauseScreen::Mode::Menu) requestQuit();
#endif
        else openPausePanel();
      }
      if (event.key.keysym.sym == SDLK_F3) drawer_.overlay().toggle();
      if (onKeyDown) onKeyDown(*this, SDL_GetKeyName(event.key.keysym.sym));
      return;
    case SDL_APP_WILLENTERBACKGROUND: background(true); return;
    case SDL_APP_DIDENTERFOREGROUND: background(false); return;
    case SDL_WINDOWEVENT:
      switch (event.window.event) {
        case SDL_WINDOWEVENT_FOCUS_LOST: return focusLost();
        case SDL_WINDOWEVENT_FOCUS_GAINED: return focusGained();
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN: return background(true);
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_SHOWN: return background(false);
        case SDL_WINDOWEVENT_CLOSE: return requestQuit();
        default: return;
      }
    default: return;
  }
}

void WindowRunner::pauseScreenTap(const SDL_Event& event) {
  if (event.type != SDL_FINGERUP) return;
  const Vec2 size = window_.drawableSize();
  const Vec2 at{event.tfinger.x * size.x, (1 - event.tfinger.y) * size.y};
  switch (drawer_.pause().tap(at, size)) {
    case PauseScreen::Action::Resume:
      resume();
      world_.system<Sounds>().play(SoundCue::Click);  // heard: the game no longer stands still
      return;
    case PauseScreen::Action::Quit: requestQuit(); return;
    case PauseScreen::Action::None: return;
  }
}

void WindowRunner::openPausePanel() {
  drawer_.pause().setMode(PauseScreen::Mode::Menu);
  setPaused(true);
}

// A tap that resumes is the player at the window, whatever the focus or lifecycle events said
// before it: the frames run again at once.
void WindowRunner::resume() {
  drawer_.pause().setMode(PauseScreen::Mode::Hidden);
  background_ = false;
  setPaused(false);
}

// Another window took the focus: this one still shows, so it stands still behind "PAUSED",
// drawn, and the first tap on it resumes (no focus event is needed for that). On the end screen
// (nothing waits on return) it stands still with nothing drawn over the screen's own.
void WindowRunner::focusLost() {
  if (drawer_.pause().mode() == PauseScreen::Mode::Hidden && drawer_.pause().waitsOnReturn())
    drawer_.pause().setMode(PauseScreen::Mode::Paused);
  setPaused(true);
}

// The focus back: the end screen's quiet pause ends by itself; behind "PAUSED" a tap resumes.
void WindowRunner::focusGained() {
  if (!background_ && drawer_.pause().mode() == PauseScreen::Mode::Hidden) setPaused(false);
}

// Going away (the app to the background, the window hidden or minimised) pauses, and the game
// saves; nothing is drawn meanwhile. Coming back keeps the world still behind "PAUSED" unless
// the pause panel was already open, which stays; on the end screen the world goes on at once.
void WindowRunner::background(bool away) {
  if (away == background_) return;
  background_ = away;
  if (away) return focusLost();
  if (drawer_.pause().mode() == PauseScreen::Mode::Hidden) setPaused(false);
}

// Each change is sent once: a second focus loss while in the background sends nothing more.
void WindowRunner::setPaused(bool paused) {
  if (paused == paused_) return;
  paused_ = paused;
  audio_.setPaused(paused);
  if (paused) pointer_.cancel();
  world_.sendApplicationPause(paused);
}

bool WindowRunner::frame(float dt) {
  world_.input().setScreenSize(window_.drawableSize());
  world_.step(dt);
  engine::Services::afterFrame();
  if (!world_.lastLoadError().empty()) {
    error_ = world_.lastLoadError();
    return false;
  }
  ++frames_;
  drawer_.simulate(world_, dt);
  redraw();
  return true;
}

void WindowRunner::redraw() {
  const Vec2 size = window_.drawableSize();
  // Resized while the world stands still (no step lays the widgets out): lay them out for the
  // new size here, or the paused frame shows them placed for the old one.
  if (size.x != world_.input().screenSize().x || size.y != world_.input().screenSize().y) {
    world_.input().setScreenSize(size);
    if (UiSystem* ui = world_.findSystem<UiSystem>()) ui->layoutCanvases();
  }
  drawer_.draw(world_, size);
}

bool WindowRunner::saveScreenshot(const std::string& path) {
  int width = 0, height = 0;
  std::vector<std::uint8_t> pixels = window_.readPixels(width, height);
  if (pixels.empty()) {
    error_ = "cannot take a screenshot for \"" + path + "\": the window has no pixels";
    return false;
  }
  std::string problem;
  if (writePngFile(path, width, height, pixels.data(), width * 4, &problem)) return true;
  error_ = problem;
  return false;
}

// Frames are held to the world's target rate (60 unless the game sets another): vsync alone is
// not enough, as virtual displays and some drivers accept it and then do not wait.
void WindowRunner::pace(std::uint64_t frameStartTicks) {
  const int fps = world_.targetFrameRate() > 0 ? world_.targetFrameRate() : 60;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  const double spent = static_cast<double>(SDL_GetPerformanceCounter() - frameStartTicks) / frequency;
  const double wait = 1.0 / fps - spent;
  if (wait > 0.001) SDL_Delay(static_cast<Uint32>(wait * 1000));
}

bool WindowRunner::run(const Options& options) {
  begin(options);
#ifdef __EMSCRIPTEN__
  // The browser calls each frame; this call never returns (what the loop uses is on the heap).
  web::setPageHiddenHandler([this](bool hidden) { background(hidden); });
  web::runFrames([this] { return loopOnce(); }, [this] { finish(); });
#else
  while (loopOnce()) {
  }
  return finish();
#endif
}

void WindowRunner::begin(const Options& options) {
  options_ = options;
  drawer_.overlay().setVisible(options.overlay);
  last_ = SDL_GetPerformanceCounter();
  shot_ = false;
  ok_ = true;
  failed_ = false;
}

// One pass of the frame loop: events, then a frame unless paused. False when the loop ends.
bool WindowRunner::loopOnce() {
  if (quitRequested_) return false;
  const double frequency = static_cast<double>(SDL_GetPerformanceFrequency());
  SDL_Event event;
  while (SDL_PollEvent(&event)) handleEvent(event);
  if (quitRequested_) return false;
  const std::uint64_t start = SDL_GetPerformanceCounter();
  if (background_) {
    // Nothing is drawn in the background (a phone may take the GL surface away meanwhile);
    // the loop only waits for the event that brings the app back (a browser waits by itself).
#ifndef __EMSCRIPTEN__
    if (SDL_WaitEventTimeout(&event, kPausedWaitMs)) handleEvent(event);
#endif
    last_ = SDL_GetPerformanceCounter();
    if (onFrame) onFrame(*this);
    return true;
  }
  // A dialog opened: the world stands still under it (the finger that steered lets go).
  const bool dialog = dialogOpen && dialogOpen();
  if (dialog != dialog_) {
    dialog_ = dialog;
    dialogPress_ = nullptr;
    audio_.setPaused(dialog || paused_);
    if (dialog) pointer_.cancel();
  }
  if (paused_ || dialog_) {
    // The world stands still behind the pause screen or a dialog: drawn, never stepped.
    redraw();
    window_.swap();
    ++shown_;
    if (onFrame) onFrame(*this);
#ifndef __EMSCRIPTEN__
    pace(start);
#endif
    last_ = SDL_GetPerformanceCounter();
    return true;
  }
  const double real = static_cast<double>(start - last_) / frequency;
  last_ = start;
  // A lost run's beat slows the picture for a moment; the game's rules never see it (headless
  // runs step at their own fixed time).
  const ScreenFeedback* feedback = world_.findSystem<ScreenFeedback>();
  const float slow = feedback ? feedback->timeScaleAt(world_.time()) : 1.0f;
  if (!frame(capFrameTime(real) * slow)) {
    ok_ = false;
    failed_ = true;
    return false;
  }
  drawer_.addFrame(real);
  const bool lastFrame = options_.frames && frames_ >= *options_.frames;
  if (lastFrame && !options_.screenshot.empty()) {
    shot_ = true;
    ok_ = saveScreenshot(options_.screenshot);
  }
  window_.swap();
  ++shown_;
  if (onFrame) onFrame(*this);
  if (lastFrame || !ok_) return false;
#ifndef __EMSCRIPTEN__
  pace(start);  // a browser paces by its animation frames
#endif
  return true;
}

bool WindowRunner::finish() {
  if (failed_) return false;  // a failed scene load: no quit step, as in headless runs
  if (ok_ && !shot_ && !options_.screenshot.empty()) {
    redraw();
    ok_ = saveScreenshot(options_.screenshot);
  }
  world_.sendApplicationQuit();
  quitSent_ = true;
  if (onFrame) onFrame(*this);
  return ok_;
}

}  // namespace engine
