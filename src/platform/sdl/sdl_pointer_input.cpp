/*
 * handleEvent turns SDL finger events into tracker phases and poll asks the tracker for one frame,
 * so a frame can only reflect events passed in before its poll.
 */
#include "platform/sdl/sdl_pointer_input.h"

#include <SDL.h>

namespace engine {

bool SdlPointerInput::handleEvent(const SDL_Event& event) {
  PointerTracker::Phase phase;
  switch (event.type) {
    case SDL_FINGERDOWN: phase = PointerTracker::Phase::Down; break;
    case SDL_FINGERMOTION: phase = PointerTracker::Phase::Move; break;
    case SDL_FINGERUP: phase = PointerTracker::Phase::Up; break;
    default: return false;
  }
  const SDL_TouchFingerEvent& f = event.tfinger;
  // The mouse's finger and a screen's fingers may share ids; the device tells them apart.
  const std::uint64_t mixed = static_cast<std::uint64_t>(f.touchId) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(f.fingerId);
  const auto id = static_cast<std::int64_t>(mixed);
  // SDL reports finger positions as 0..1 fractions of the window, not pixels; the screen size is
  // supplied later, in poll.
  tracker_.push({phase, id, Vec2{f.x, f.y}});
  return true;
}

PointerFrame SdlPointerInput::poll() {
  last_ = tracker_.next(input_.screenSize(), input_.multiTouchEnabled());
  ++counts_.frames;
  if (last_.down) ++counts_.downs;
  if (last_.up) ++counts_.ups;
  if (last_.held) ++counts_.heldFrames;
  return last_;
}

}  // namespace engine
