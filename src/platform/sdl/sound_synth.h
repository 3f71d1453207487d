#pragma once
// Makes the game's sound effects from a few oscillators, noise and envelopes at start-up, so the
// game carries no audio files: mono float samples in -1..1 at the given rate.
#include <vector>

#include "platform/fx/sound_cue.h"

namespace engine {

class SoundSynth {
 public:
  static constexpr int kSampleRate = 44100;

  // The samples of `cue`; the paint cue is one seamless period of its loop.
  static std::vector<float> render(SoundCue cue, int sampleRate = kSampleRate);
};

}  // namespace engine
