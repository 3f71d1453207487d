/*
 * Queues finger events and plays them back as one pointer state per frame. next first forgets the
 * fingers lifted in the previous frame, then feeds events to apply until the queue is empty or
 * apply refuses one, which stays at the front for the next call. A down, up and down queued
 * together thus take three frames. While a finger is tracked it keeps one slot, the small number
 * the game sees as its id.
 */
#include "platform/sdl/pointer_tracker.h"

#include <algorithm>

namespace engine {

// The lifts are queued as ordinary Up events, so they take effect in the next call to next. Only
// the primary's event needs a real position, as apply reads none from the others.
void PointerTracker::cancel() {
  queue_.clear();
  ignored_.clear();
  for (const Finger& f : fingers_)
    if (!f.released) queue_.push_back({Phase::Up, f.id, f.id == primary_ ? position_ : Vec2{}});
}

PointerTracker::Finger* PointerTracker::find(std::int64_t id) {
  for (Finger& f : fingers_)
    if (f.id == id) return &f;
  return nullptr;
}

// Takes the lowest unused number: with 0 and 2 in use it gives 1. Fingers lifted this frame still
// occupy theirs.
int PointerTracker::freeSlot() const {
  for (int slot = 0;; ++slot) {
    bool used = std::any_of(fingers_.begin(), fingers_.end(), [slot](const Finger& f) { return f.slot == slot; });
    if (!used) return slot;
  }
}

bool PointerTracker::apply(const FingerEvent& e, bool multiTouch, bool& primaryChanged, PointerFrame& frame) {
  const bool isPrimary = primary_ && *primary_ == e.finger;
  // An ignored finger stays ignored until it lifts, even if the primary goes up first, so it
  // cannot take over halfway through a touch.
  if (std::find(ignored_.begin(), ignored_.end(), e.finger) != ignored_.end()) {
    if (e.phase == Phase::Up) std::erase(ignored_, e.finger);
    return true;
  }
  switch (e.phase) {
    case Phase::Down: {
      if (Finger* known = find(e.finger); known && !known->released) {
        if (isPrimary) position_ = e.position;  // a repeated down is only a move
        return true;
      }
      if (primary_) {
        if (multiTouch) fingers_.push_back({e.finger, freeSlot(), false});
        else ignored_.push_back(e.finger);
        return true;
      }
      // The primary was released in this same frame, so the new press waits; otherwise one frame
      // would report both.
      if (primaryChanged) return false;
      if (!multiTouch && !fingers_.empty()) {
        // Fingers other than the primary are not tracked without multi-touch; one lifted this
        // frame keeps its slot until the frame is over.
        if (std::any_of(fingers_.begin(), fingers_.end(), [](const Finger& f) { return !f.released; })) {
          ignored_.push_back(e.finger);
          return true;
        }
      }
      Finger f{e.finger, freeSlot(), false};
      fingers_.push_back(f);
      primary_ = e.finger;
      primarySlot_ = f.slot;
      position_ = e.position;
      frame.down = true;
      primaryChanged = true;
      return true;
    }
    case Phase::Move:
      if (isPrimary) position_ = e.position;
      return true;
    case Phase::Up: {
      Finger* f = find(e.finger);
      if (!f || f->released) return true;
      // Lifts of other fingers are not press changes of the primary, so several may be taken in
      // one frame.
      if (!isPrimary) {
        f->released = true;
        return true;
      }
      if (primaryChanged) return false;
      // The finger is only marked here, so it still counts in touchCount during the frame that
      // reports its release.
      f->released = true;
      primary_.reset();
      position_ = e.position;
      frame.up = true;
      primaryChanged = true;
      return true;
    }
  }
  return true;
}

PointerFrame PointerTracker::next(Vec2 screen, bool multiTouch) {
  std::erase_if(fingers_, [](const Finger& f) { return f.released; });
  PointerFrame frame;
  bool primaryChanged = false;
  while (!queue_.empty()) {
    if (!apply(queue_.front(), multiTouch, primaryChanged, frame)) break;
    queue_.pop_front();
  }
  frame.held = primary_.has_value();
  // Flips y to run up from the bottom edge: a share of 0.25 from the top on a 1920-pixel screen
  // becomes 0.75 * 1920 = 1440.
  frame.position = {position_.x * screen.x, (1 - position_.y) * screen.y};
  frame.touchCount = static_cast<int>(fingers_.size());
  frame.fingerId = primarySlot_;
  // With the primary gone, the first finger still tracked lends its slot; in the release frame
  // itself the id stays that of the lifted primary.
  if (!primary_ && !frame.up && !fingers_.empty()) frame.fingerId = fingers_.front().slot;
  return frame;
}

}  // namespace engine
