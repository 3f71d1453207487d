#pragma once
// The window's sound output through SDL's audio API only (so a browser build gets it through
// WebAudio): the synthesized cues are made once, the device is opened on the first sound (never
// at start-up, which a browser would refuse before a tap), voices are mixed in SDL's callback.
// Without an audio device (SDL_AUDIODRIVER=dummy, no sound card) nothing is heard and nothing
// fails. Paused, the device is silent and the voices wait.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/fx/sound_cue.h"

namespace engine {

class SdlAudio {
 public:
  static constexpr int kMaxVoices = 12;
  static constexpr float kMasterGain = 0.6f;

  SdlAudio();
  ~SdlAudio();
  SdlAudio(const SdlAudio&) = delete;
  SdlAudio& operator=(const SdlAudio&) = delete;

  void play(SoundCue cue);
  void loop(std::optional<SoundCue> cue);
  void setPaused(bool paused);
  // The device is open (after the first sound, when there is one).
  bool open() const { return device_ != 0; }
  const std::string& error() const { return error_; }

  // Fills `count` samples (mono floats) as the device callback does; tests call it directly.
  void mix(float* out, int count);

 private:
  struct Voice {
    const std::vector<float>* samples = nullptr;
    std::size_t at = 0;
  };
  bool ensureOpen();

  std::array<std::vector<float>, kSoundCueCount> cues_;
  std::array<Voice, kMaxVoices> voices_{};
  const std::vector<float>* loop_ = nullptr;
  std::size_t loopAt_ = 0;
  unsigned device_ = 0;  // SDL_AudioDeviceID
  bool tried_ = false;
  bool paused_ = false;
  bool subsystem_ = false;
  std::string error_;
};

}  // namespace engine
