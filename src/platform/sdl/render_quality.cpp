/*
 * Judges frame times in windows of 90 and moves the level at most one step per window: down when
 * 45 or more ran over budget, up on trial after enough held time.
 */
#include "platform/sdl/render_quality.h"

namespace engine {

const char* RenderQuality::name(Level level) {
  switch (level) {
    case Level::Full: return "full";
    case Level::NoShadows: return "no shadows";
    case Level::Low: return "low";
  }
  return "full";
}

void RenderQuality::addFrame(double seconds) {
  if (pinned_ || seconds <= 0) return;
  ++frames_;
  if (seconds > kBudget) ++missed_;
  if (frames_ < kWindow) return;
  const bool held = missed_ < kMissedShare * kWindow;
  // Nominal, not measured: a window counts as 1.5 s, so the first 10 s wait takes seven held
  // windows in a row.
  const double span = frames_ * (1.0 / 60);
  frames_ = missed_ = 0;
  if (!held) {
    heldSeconds_ = 0;
    if (level_ == Level::Low) return;
    // A step tried again and lost at once: wait twice as long before the next try.
    if (tried_) retrySeconds_ *= 2;
    tried_ = false;
    level_ = static_cast<Level>(static_cast<int>(level_) - 1);
    return;
  }
  // One held window ends the trial; a later loss no longer doubles the wait.
  tried_ = false;
  heldSeconds_ += span;
  if (level_ != Level::Full && heldSeconds_ >= retrySeconds_) {
    level_ = static_cast<Level>(static_cast<int>(level_) + 1);
    heldSeconds_ = 0;
    tried_ = true;
  }
}

}  // namespace engine
