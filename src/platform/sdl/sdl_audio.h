#pragma once
// The window's sound output through SDL's audio API only (so a browser build gets it through
// WebAudio): the synthesized cues are made once, the device is opened on the first sound (never
// at start-up, which a browser would refuse before a tap), voices are mixed in SDL's callback.
// Without an audio device (SDL_AUDIODRIVER=dummy, no sound card) nothing is heard and nothing
// fails. Paused, the device is silent and the voices wait.
// The mix: the cues at their own gain (a cue may play at a pitch: a streak of pickups rises), the
// paint loop, and the music loop under them, lowered to kMusicDucked while any cue sounds; then the
// master gain, and a soft knee above kKnee so that nothing clips.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/fx/sound_cue.h"

namespace engine {

class SdlAudio {
 public:
  static constexpr int kMaxVoices = 12;
  static constexpr float kMasterGain = 1.7f;
  static constexpr float kMusicGain = 0.55f;
  static constexpr float kMusicDucked = 0.45f;  // the music's share of its level under effects
  static constexpr float kKnee = 0.7f;          // above this the output bends toward 1, never past

  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void play(SoundCue cue, float pitch = 1.0f);
  void loop(std::optional<SoundCue> cue);
  // The music on (the sound switch) or off; it starts with the device (the first sound).
  void music(bool on);
  bool musicOn() const { return music_; }
  void setPaused(bool paused);
  // The device is open (after the first sound, when there is one).
  bool open() const { return device_ != 0; }
  const std::string& error() const { return error_; }

  // Fills `count` samples (mono floats) as the device callback does; tests call it directly.
  void mix(float* out, int count);

 private:
  struct Voice {
    const std::vector<float>* samples = nullptr;
    double at = 0;     // position in samples
    double step = 1;   // samples advanced per output sample: the pitch
  };
  bool ensureOpen();

  std::array<std::vector<float>, kSoundCueCount> cues_;
  std::array<Voice, kMaxVoices> voices_{};
  std::vector<float> musicSamples_;
  std::size_t musicAt_ = 0;
  bool music_ = true;
  float duck_ = 1;  // the music's level now, moving toward its target
  const std::vector<float>* loop_ = nullptr;
  std::size_t loopAt_ = 0;
  unsigned device_ = 0;  // SDL_AudioDeviceID
  bool tried_ = false;
  bool paused_ = false;
  bool subsystem_ = false;
  std::string error_;
};

}  // namespace engine
