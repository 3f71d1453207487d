/*
 * Renders the cues and the music into sample buffers up front, then mixes them whenever SDL's
 * callback asks for more. Calls to play, loop and music only change small pieces of state that mix
 * reads on the audio thread, so they hold the device lock while doing it. Either play or loop
 * opens the device on first need; music alone does not.
 */
#include "platform/sdl/sdl_audio.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "platform/sdl/sound_synth.h"

namespace engine {
namespace {

void SDLCALL fill(void* self, Uint8* stream, int bytes) {
  // SDL counts in bytes, mix in samples: 4096 bytes are 1024 mono floats.
  static_cast<SdlAudio*>(self)->mix(reinterpret_cast<float*>(stream), bytes / static_cast<int>(sizeof(float)));
}

}  // namespace

// Voices and loop_ point into cues_, so these buffers must not be resized once playing has begun.
SdlAudio::SdlAudio() {
  for (int i = 0; i < kSoundCueCount; ++i) cues_[static_cast<std::size_t>(i)] = SoundSynth::render(static_cast<SoundCue>(i));
  musicSamples_ = SoundSynth::renderMusic();
}

SdlAudio::~SdlAudio() {
  // Closing the device first ends the callback before the buffers it reads are destroyed.
  if (device_) SDL_CloseAudioDevice(device_);
  if (subsystem_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudio::ensureOpen() {
  if (device_) return true;
  // One attempt only: after a failure, later sounds return here and error_ keeps its message.
  if (tried_) return false;
  tried_ = true;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    error_ = std::string("no audio: ") + SDL_GetError();
    return false;
  }
  subsystem_ = true;
  SDL_AudioSpec want{};
  want.freq = SoundSynth::kSampleRate;
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = 1024;
  want.callback = fill;
  want.userdata = this;
  SDL_AudioSpec have{};
  // Allowing no changes makes SDL convert for the hardware, so mix can rely on mono floats at
  // kSampleRate.
  device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (!device_) {
    error_ = std::string("no audio device: ") + SDL_GetError();
    return false;
  }
  // A new device starts paused; this sets it running unless setPaused(true) came earlier.
  SDL_PauseAudioDevice(device_, paused_ ? 1 : 0);
  return true;
}

void SdlAudio::play(SoundCue cue, float pitch) {
  if (!ensureOpen()) return;
  SDL_LockAudioDevice(device_);
  // A free voice, else the one nearest its end.
  Voice* best = &voices_[0];
  for (Voice& v : voices_) {
    if (!v.samples) {
      best = &v;
      break;
    }
    if (v.at > best->at) best = &v;
  }
  best->samples = &cues_[static_cast<std::size_t>(cue)];
  best->at = 0;
  // A step of zero or less would never reach the end of the cue. Pitch 2 plays an octave higher in
  // half the time.
  best->step = pitch > 0 ? pitch : 1.0;
  SDL_UnlockAudioDevice(device_);
}

void SdlAudio::music(bool on) {
  if (device_) SDL_LockAudioDevice(device_);
  music_ = on;
  if (device_) SDL_UnlockAudioDevice(device_);
}

void SdlAudio::loop(std::optional<SoundCue> cue) {
  const std::vector<float>* next = cue ? &cues_[static_cast<std::size_t>(*cue)] : nullptr;
  // Asking again for the running loop must not restart it from its first sample.
  if (next == loop_) return;
  if (next && !ensureOpen()) return;
  if (device_) SDL_LockAudioDevice(device_);
  loop_ = next;
  loopAt_ = 0;
  if (device_) SDL_UnlockAudioDevice(device_);
}

void SdlAudio::setPaused(bool paused) {
  paused_ = paused;
  if (device_) SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void SdlAudio::mix(float* out, int count) {
  std::fill(out, out + count, 0.0f);
  bool effects = loop_ != nullptr;
  for (Voice& v : voices_) {
    if (!v.samples) continue;
    effects = true;
    const std::vector<float>& s = *v.samples;
    // Interpolation reads s[k + 1], so the position must stay below the last index: with 3
    // samples, k is at most 1.
    const double last = static_cast<double>(s.size() - 1);
    int i = 0;
    for (; i < count && v.at < last; ++i, v.at += v.step) {
      const auto k = static_cast<std::size_t>(v.at);
      const float f = static_cast<float>(v.at - static_cast<double>(k));
      out[i] += s[k] + (s[k + 1] - s[k]) * f;
    }
    // Clearing samples marks the voice free for play.
    if (v.at >= last) v = {};
  }
  if (loop_ && !loop_->empty())
    for (int i = 0; i < count; ++i) {
      out[i] += (*loop_)[loopAt_];
      loopAt_ = (loopAt_ + 1) % loop_->size();
    }
  if (music_ && !musicSamples_.empty()) {
    const float target = effects ? kMusicDucked : 1.0f;
    for (int i = 0; i < count; ++i) {
      duck_ += (target - duck_) * 0.0008f;  // about 30 ms to settle at 44.1 kHz
      out[i] += musicSamples_[musicAt_] * kMusicGain * duck_;
      musicAt_ = (musicAt_ + 1) % musicSamples_.size();
    }
  }
  for (int i = 0; i < count; ++i) {
    const float v = out[i] * kMasterGain, a = std::fabs(v);
    // Soft knee: straight up to kKnee, then bending so that no sum of voices reaches 1.
    const float over = (a - kKnee) / (1 - kKnee);
    // An input of 1.0 gives over = 1 and comes out as 0.7 + 0.3 * 0.5 = 0.85; copysign puts back
    // the sign that fabs removed.
    out[i] = a <= kKnee ? v : std::copysign(kKnee + (1 - kKnee) * over / (1 + over), v);
  }
}

}  // namespace engine
