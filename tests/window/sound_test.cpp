// The window's sounds: every cue is made at start and is short and audible, the mixer plays what
// was asked and stops at its end, the switch mutes, and a machine without audio plays silently.
#if SD_HAVE_SDL
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/game_sounds.h"
#include "core/event_manager.h"
#include "platform/core/world.h"
#include "platform/fx/sounds.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sound_synth.h"

namespace {

using namespace engine;

float peak(const std::vector<float>& samples) {
  float p = 0;
  for (float v : samples) p = std::max(p, std::fabs(v));
  return p;
}

TEST(SoundSynth, EveryCueIsShortAudibleAndInRange) {
  for (const auto& [name, cue] : kSoundCueNames) {
    SCOPED_TRACE(name);
    const std::vector<float> s = SoundSynth::render(cue);
    ASSERT_FALSE(s.empty());
    EXPECT_LE(s.size(), static_cast<std::size_t>(SoundSynth::kSampleRate));  // a second at most
    EXPECT_GT(peak(s), 0.1f);
    EXPECT_LE(peak(s), 1.0f);
    EXPECT_EQ(s, SoundSynth::render(cue)) << "made the same every time";
  }
}

// SDL's audio driver for one test, the old setting put back after it.
class AudioDriver {
 public:
  explicit AudioDriver(const char* name) {
    if (const char* old = std::getenv("SDL_AUDIODRIVER")) old_ = old;
    ::setenv("SDL_AUDIODRIVER", name, 1);
  }
  ~AudioDriver() {
    if (old_.empty()) ::unsetenv("SDL_AUDIODRIVER");
    else ::setenv("SDL_AUDIODRIVER", old_.c_str(), 1);
  }

 private:
  std::string old_;
};

// Without a device (the dummy driver here) the mixer still runs as the device would call it.
TEST(SdlAudio, MixesWhatWasPlayedUntilItsEndAndLoopsTheLoop) {
  AudioDriver dummy("dummy");
  SdlAudio audio;
  std::vector<float> out(4096);
  audio.mix(out.data(), static_cast<int>(out.size()));
  EXPECT_EQ(peak(out), 0.0f) << "silent before any sound";
  audio.play(SoundCue::Pickup);
  if (!audio.open()) GTEST_SKIP() << "no audio driver at all: " << audio.error();
  audio.mix(out.data(), static_cast<int>(out.size()));
  EXPECT_GT(peak(out), 0.05f);
  const std::size_t length = SoundSynth::render(SoundCue::Pickup).size();
  for (std::size_t mixed = out.size(); mixed < length; mixed += out.size()) audio.mix(out.data(), static_cast<int>(out.size()));
  audio.mix(out.data(), static_cast<int>(out.size()));
  EXPECT_EQ(peak(out), 0.0f) << "the sound is over";
  audio.loop(SoundCue::Paint);
  for (int i = 0; i < 20; ++i) audio.mix(out.data(), static_cast<int>(out.size()));
  EXPECT_GT(peak(out), 0.01f) << "the loop goes on";
  audio.loop(std::nullopt);
  audio.mix(out.data(), static_cast<int>(out.size()));
  EXPECT_EQ(peak(out), 0.0f);
}

// The game's announcements become cues; the switch mutes them and the loop with them.
TEST(GameSounds, TheGamesEventsBecomeCuesBehindTheSwitch) {
  World world;
  std::vector<SoundCue> played;
  std::vector<std::optional<SoundCue>> loops;
  world.system<Sounds>().setBackend({[&](SoundCue c) { played.push_back(c); },
                                     [&](std::optional<SoundCue> c) { loops.push_back(c); }});
  {
    app::GameSounds sounds(world);
    EventManager::OnCollectable.raise(nullptr, Color::white());
    EventManager::OnIncrementalUpgrade.raise();
    EventManager::PaintSequence.raise(1.0f);
    EXPECT_EQ(world.system<Sounds>().loop(), SoundCue::Paint);
    world.system<Sounds>().setEnabled(false);
    EventManager::OnCollectable.raise(nullptr, Color::white());
    EXPECT_EQ(world.system<Sounds>().mutedCount(), 1);
    EXPECT_EQ(loops.back(), std::nullopt) << "switched off, the loop stops";
    world.system<Sounds>().setEnabled(true);
    EXPECT_EQ(loops.back(), SoundCue::Paint) << "and comes back with the switch";
    EventManager::OnGameWin.raise();
  }
  EXPECT_EQ(played, (std::vector<SoundCue>{SoundCue::Pickup, SoundCue::Purchase, SoundCue::Win}));
  EXPECT_EQ(world.system<Sounds>().loop(), std::nullopt);
  EXPECT_EQ(EventManager::OnCollectable.subscriberCount(), 0u) << "nothing left subscribed";
}

}  // namespace
#endif
