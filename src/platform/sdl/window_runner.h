#pragma once
// The window's frame loop around a booted world: SDL events in (fingers, keys, focus and app
// lifecycle), World::step with the real frame time (capped), the frame drawn, the buffers swapped.
//   Esc, the Android back key or the HUD's pause button: the pause panel (RESUME, QUIT); Esc again,
//   QUIT or closing the window: the application's quit step, then the end (in a browser, where a
//   page is closed by the browser, Esc again and the pause button resume instead).
//   A dialog of the game open (dialogOpen): the world stands still and every tap goes to the
//   dialog's controls, never to the run beneath.
//   Focus lost: the pause step (true) and "PAUSED" drawn over the still world; the first tap on
//   the window resumes (the pause step false), focus event or not, so the run never goes on under
//   a thumb that was not ready and never waits for one either.
//   App sent to the background, window hidden or minimised: paused the same, and nothing is drawn
//   until it comes back behind "PAUSED".
//   On the end screen (PauseScreen::setWaitsOnReturn(false)) nothing is drawn over the screen's
//   own: it stands still while away and goes on at once when the focus or the window comes back.
//   F3: the frame-rate overlay on / off. Every key pressed is also told to onKeyDown.
// With an autopilot input source (the bot) the world reads it until the player's first touch,
// which hands control back for good. Haptic taps go to the device's rumble where it has one;
// sounds go to the audio device, silent while the world stands still.
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "platform/sdl/frame_drawer.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_haptics.h"
#include "platform/sdl/sdl_pointer_input.h"
#include "platform/sdl/sdl_window.h"

union SDL_Event;

namespace engine {

class World;

class WindowRunner {
 public:
  struct Options {
    std::optional<std::uint64_t> frames;  // stop after this many frames (then the quit step)
    std::string screenshot;               // PNG of frame `frames`, or of the last frame; "" none
    bool overlay = false;                 // start with the frame-rate overlay shown
  };

  // Both outlive the runner; the window is open.
  WindowRunner(World& world, SdlWindow& window);
  ~WindowRunner();
  WindowRunner(const WindowRunner&) = delete;
  WindowRunner& operator=(const WindowRunner&) = delete;

  // Shaders, font, input source, haptics backend and the platform the world reports. False with
  // error() when drawing cannot work; a missing font only leaves warning().
  bool init();
  // Runs until the window closes, Esc, or Options::frames; the quit step runs at the end. False,
  // with error(), when a scene load failed (no quit step then, as in headless runs) or the
  // screenshot could not be written.
  // In a browser the page calls each frame instead, and this call does not return.
  bool run(const Options& options);

  // One SDL event as the loop treats it (tests push their own).
  void handleEvent(const SDL_Event& event);
  // One frame of `dt` game seconds: step, effects, draw, swap. False when a scene load failed.
  bool frame(float dt);
  // Draws the current state again without stepping (the screenshot taken at the end).
  void redraw();
  // Writes what the last draw left in the back buffer to a PNG file; false with error().
  bool saveScreenshot(const std::string& path);

  void requestQuit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  // The world stands still: in the background, or behind the pause panel or "PAUSED".
  bool paused() const { return paused_; }
  bool inBackground() const { return background_; }
  const PauseScreen& pauseScreen() const { return drawer_.pause(); }
  // Opens the pause panel as Esc does (the pause step when the world was running).
  void openPausePanel();
  // Asked every frame: whether a dialog of the game covers the run (null: never).
  std::function<bool()> dialogOpen;
  bool inDialog() const { return dialog_; }
  // An input source that plays instead of the pointer until the first touch (null: none).
  void setAutopilot(InputSource* source);
  bool autopilotActive() const { return autopilot_ != nullptr; }
  // The application's quit step has been sent (the progress is saved).
  bool quitSent() const { return quitSent_; }
  std::uint64_t framesRun() const { return frames_; }
  // Frames drawn and shown, stepped or standing still (behind a pause screen or a dialog).
  std::uint64_t framesShown() const { return shown_; }
  const SdlPointerInput& pointer() const { return pointer_; }
  SdlAudio& audio() { return audio_; }
  FrameDrawer& drawer() { return drawer_; }
  World& world() { return world_; }
  const std::string& error() const { return error_; }
  const std::string& warning() const { return warning_; }

  // Called after every frame run and once more after the quit step (state files, tests).
  std::function<void(WindowRunner&)> onFrame;
  // A key went down (SDL's key name: "F5", "Escape", ...); the application's own keys.
  std::function<void(WindowRunner&, const std::string& key)> onKeyDown;

  static constexpr int kPausedWaitMs = 100;  // longest wait for an event while paused

 private:
  void setPaused(bool paused);
  void background(bool away);
  void focusLost();
  void focusGained();
  void resume();
  // A finger event while the pause screen shows: its answer to a release.
  void pauseScreenTap(const SDL_Event& event);
  // A finger event while a dialog is open: a press and release on one control clicks it.
  void dialogTap(const SDL_Event& event);
  // A finger event on the pause button (the whole touch, down to up, is the button's): whether it was.
  bool pauseButtonTouch(const SDL_Event& event);
  Vec2 fingerPoint(const SDL_Event& event) const;
  void pace(std::uint64_t frameStartTicks);
  void begin(const Options& options);
  bool loopOnce();
  bool finish();

  World& world_;
  SdlWindow& window_;
  FrameDrawer drawer_;
  SdlPointerInput pointer_;
  SdlHaptics haptics_;
  SdlAudio audio_;
  bool quitRequested_ = false;
  bool paused_ = false;
  bool background_ = false;
  bool dialog_ = false;
  const void* dialogPress_ = nullptr;  // the control a finger went down on in the dialog
  bool pauseFinger_ = false;           // the finger that is down went down on the pause button
  InputSource* autopilot_ = nullptr;
  bool quitSent_ = false;
  std::uint64_t frames_ = 0;
  std::uint64_t shown_ = 0;
  Options options_;
  std::uint64_t last_ = 0;  // performance counter at the last frame
  bool shot_ = false;
  bool ok_ = true;
  bool failed_ = false;
  std::string error_;
  std::string warning_;
};

}  // namespace engine
