/*
 * Averages frames over a window that closes once enough time has summed up: 30 frames of 1/60 s
 * give 30 / 0.5 = 60.
 */
#include "platform/sdl/frame_rate_counter.h"

namespace engine {

void FrameRateCounter::addFrame(double seconds) {
  ++frames_;
  seconds_ += seconds > 0 ? seconds : 0;
  if (seconds_ + 1e-9 < kWindowSeconds) return;  // sums of frame times fall short by rounding
  lastRate_ = frames_ / seconds_;
  frames_ = 0;
  seconds_ = 0;
}

double FrameRateCounter::framesPerSecond() const {
  if (lastRate_ >= 0) return lastRate_;
  return seconds_ > 0 ? frames_ / seconds_ : 0;
}

double FrameRateCounter::frameMilliseconds() const {
  double fps = framesPerSecond();
  return fps > 0 ? 1000.0 / fps : 0;
}

}  // namespace engine
