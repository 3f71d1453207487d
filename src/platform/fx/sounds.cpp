/*
 * Counts and gates one-shot cues, the loop and the music behind one switch; counting goes on
 * without a backend.
 */
#include "platform/fx/sounds.h"

namespace engine {

void Sounds::play(SoundCue cue) {
  if (!enabled_) {
    ++muted_;
    return;
  }
  ++counts_[static_cast<std::size_t>(cue)];
  if (backend_.play) backend_.play(cue);
}

void Sounds::play(SoundCue cue, float pitch) {
  // The plain overload does its own counting, so this return has to come before the counters here.
  if (!backend_.pitched || pitch == 1.0f) return play(cue);
  if (!enabled_) {
    ++muted_;
    return;
  }
  ++counts_[static_cast<std::size_t>(cue)];
  backend_.pitched(cue, pitch);
}

void Sounds::startLoop(SoundCue cue) {
  if (loop_ == cue) return;
  loop_ = cue;
  sendLoop();
}

void Sounds::stopLoop() {
  if (!loop_) return;
  loop_.reset();
  sendLoop();
}

void Sounds::setEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  sendLoop();
}

void Sounds::setBackend(Backend backend) {
  backend_ = std::move(backend);
  sendLoop();
}

// Sends the full state each time, so a backend attached mid-loop catches up; switched off, it gets
// nullopt while loop_ stays set.
void Sounds::sendLoop() {
  if (backend_.loop) backend_.loop(enabled_ ? loop_ : std::nullopt);
  if (backend_.music) backend_.music(enabled_);
}

}  // namespace engine
