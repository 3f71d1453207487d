#pragma once
// Makes the game's sound effects from a few oscillators, noise and envelopes at start-up, so the
// game carries no audio files: mono float samples in -1..1 at the given rate. Square tones are
// band-limited (only the harmonics under the rate's band), so nothing aliases.
#include <array>
#include <vector>

#include "platform/fx/sound_cue.h"

namespace engine {

class SoundSynth {
 public:
  static constexpr int kSampleRate = 44100;
  static constexpr std::array<float, 3> kLoseNotes{392.0f, 349.23f, 293.66f};  // hertz, falling

  static constexpr float kMusicBeatsPerMinute = 112;
  static constexpr int kMusicBars = 4;  // of four beats: the loop's length

  // The samples of `cue`; the paint cue is one seamless period of its loop.
  static std::vector<float> render(SoundCue cue, int sampleRate = kSampleRate);
  // The music: one seamless period of a soft loop (pad chords, bass, a plucked arpeggio, a light
  // hat); about -19 dBFS RMS at the mixer's output on its own.
  static std::vector<float> renderMusic(int sampleRate = kSampleRate);
};

}  // namespace engine
