#pragma once
// Turns the window's finger events (a real touch, or the mouse acting as one finger) into one
// PointerFrame per game frame. The primary pointer is the finger that went down while no other
// was the primary; it is what the game reads as "mouse button 0". Each frame takes the queued
// events in order but at most one press change of the primary: a tap that goes down and up
// between two frames shows as a down frame followed by an up frame, never as nothing.
#include <cstdint>
#include <deque>
#include <optional>
#include <vector>

#include "platform/core/input.h"
#include "platform/math/vec3.h"

namespace engine {

class PointerTracker {
 public:
  enum class Phase { Down, Move, Up };
  struct FingerEvent {
    Phase phase = Phase::Move;
    std::int64_t finger = 0;  // the device's id for the finger (the mouse has its own)
    Vec2 position{};          // share of the window, 0..1 each, y from the top (as the device gives it)
  };

  void push(const FingerEvent& event) { queue_.push_back(event); }
  // Drops what is queued and lifts every finger (the app went to the background): the next frame
  // reports the primary's release if it was down.
  void cancel();
  // The next frame's pointer state for a screen of `screen` pixels. With `multiTouch` off only
  // the primary finger exists: others are neither counted nor tracked.
  PointerFrame next(Vec2 screen, bool multiTouch);

  std::size_t queuedEvents() const { return queue_.size(); }
  bool primaryHeld() const { return primary_.has_value(); }

 private:
  struct Finger {
    std::int64_t id = 0;
    int slot = 0;            // the id the game sees: 0 for the first finger down, 1, 2, ...
    bool released = false;   // lifted in the frame being built; gone in the next
  };
  Finger* find(std::int64_t id);
  int freeSlot() const;
  // Applies one event; false when it must wait for the next frame.
  bool apply(const FingerEvent& e, bool multiTouch, bool& primaryChanged, PointerFrame& frame);

  std::deque<FingerEvent> queue_;
  std::vector<Finger> fingers_;          // down during the frame being built
  std::vector<std::int64_t> ignored_;    // down while multi-touch was off and not the primary
  std::optional<std::int64_t> primary_;
  int primarySlot_ = 0;                  // slot of the current or last primary
  Vec2 position_{};                      // the primary's last position, share of the window
};

}  // namespace engine
