#pragma once
// The window's input source: SDL's finger events (real touches, or the mouse acting as a finger)
// go through a PointerTracker, and each poll hands the game one frame of it in screen pixels of
// the input model's current screen size. Mouse events themselves are ignored, so a touch that SDL
// also reports as a mouse click counts once.
#include <cstdint>

#include "platform/core/input.h"
#include "platform/sdl/pointer_tracker.h"

union SDL_Event;

namespace engine {

class SdlPointerInput : public InputSource {
 public:
  struct Counts {
    std::uint64_t frames = 0;       // polls
    std::uint64_t downs = 0;        // frames in which the primary went down
    std::uint64_t ups = 0;          // frames in which it came up
    std::uint64_t heldFrames = 0;   // frames in which it was down
  };

  // `input` is the world's input model (screen size, multi-touch switch); it outlives this source.
  explicit SdlPointerInput(const Input& input) : input_(input) {}

  // Takes a finger event; false for any other event.
  bool handleEvent(const SDL_Event& event);
  // Lifts every finger (the app lost focus or went to the background).
  void cancel() { tracker_.cancel(); }
  PointerFrame poll() override;

  const Counts& counts() const { return counts_; }
  const PointerFrame& lastFrame() const { return last_; }

 private:
  const Input& input_;
  PointerTracker tracker_;
  Counts counts_{};
  PointerFrame last_{};
};

}  // namespace engine
