#pragma once
// The game time one window frame passes to World::step: the real time since the last frame,
// capped so that a stall (a dragged window, a breakpoint, a slow disk) never hurls the player
// down the track in one step.
#include <algorithm>

namespace engine {

constexpr float kMaxFrameTime = 0.1f;  // seconds

// Real seconds since the last frame to game seconds: 0..kMaxFrameTime (negative or NaN gives 0).
constexpr float capFrameTime(double realSeconds) {
  if (!(realSeconds > 0)) return 0;
  return static_cast<float>(std::min(realSeconds, static_cast<double>(kMaxFrameTime)));
}

}  // namespace engine
