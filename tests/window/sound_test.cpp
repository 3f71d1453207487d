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

#include "app/runners/game_sounds.h"
#include "game/event_manager.h"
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

// Power in dB of the bins (bin k at k x rate / n hertz) up to `maxHz` of `n` samples from `start`,
// under a Blackman-Harris window (side lobes below -90 dB, so a quiet bin is quiet).
std::vector<double> spectrumDb(const std::vector<float>& s, std::size_t start, std::size_t n, int rate, double maxHz) {
  std::vector<double> windowed(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double x = 2 * M_PI * static_cast<double>(i) / static_cast<double>(n - 1);
    const double w = 0.35875 - 0.48829 * std::cos(x) + 0.14128 * std::cos(2 * x) - 0.01168 * std::cos(3 * x);
    windowed[i] = (start + i < s.size() ? s[start + i] : 0.0f) * w;
  }
  std::vector<double> db;
  for (std::size_t k = 1; static_cast<double>(k) * rate / static_cast<double>(n) < maxHz; ++k) {
    const double c = 2 * std::cos(2 * M_PI * static_cast<double>(k) / static_cast<double>(n));
    double a = 0, b = 0;  // Goertzel
    for (double v : windowed) {
      const double next = v + c * a - b;
      b = a;
      a = next;
    }
    db.push_back(10 * std::log10(std::max(a * a + b * b - c * a * b, 1e-30)));
  }
  return db;
}

// A partial above half the sample rate folds back as an alias, a line that falls as the true
// ones rise. The cue made at a low rate (where a naive square folds most) and at four times it
// must agree below the band's top: where the finer one is quiet, so is the coarse one, at every
// step of the lose cue's notes.
TEST(SoundSynth, TheLoseCueHasNoAliasedPartials) {
  const int rate = 8000;
  const std::vector<float> game = SoundSynth::render(SoundCue::Lose, rate);
  const std::vector<float> fine = SoundSynth::render(SoundCue::Lose, rate * 4);
  const std::size_t n = 1024;
  int quietBins = 0;
  for (std::size_t start = 0; start + n < game.size(); start += n / 2) {
    SCOPED_TRACE(start);
    const std::vector<double> g = spectrumDb(game, start, n, rate, 0.4 * rate);
    const std::vector<double> f = spectrumDb(fine, start * 4, n * 4, rate * 4, 0.4 * rate);
    ASSERT_EQ(g.size(), f.size());
    const double loudest = *std::max_element(f.begin(), f.end());
    for (std::size_t k = 0; k < g.size(); ++k) {
      if (f[k] > loudest - 80) continue;
      ++quietBins;
      ASSERT_LT(g[k], loudest - 65) << "a partial at " << static_cast<double>(k + 1) * rate / n << " Hz that the finer cue lacks";
    }
  }
  EXPECT_GT(quietBins, 500) << "the check looked at quiet bins";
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
  audio.music(false);  // the cues alone here; the music has its own test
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

double rmsDb(const float* s, std::size_t n) {
  double sum = 0;
  for (std::size_t i = 0; i < n; ++i) sum += static_cast<double>(s[i]) * s[i];
  return 10 * std::log10(std::max(sum / static_cast<double>(n), 1e-20));
}

// The win is the reward: longer than a pickup's bell and louder over its length.
TEST(SoundSynth, TheWinCueIsLongerAndLouderThanAPickup) {
  const std::vector<float> win = SoundSynth::render(SoundCue::Win), pickup = SoundSynth::render(SoundCue::Pickup);
  EXPECT_GT(win.size(), pickup.size() * 3);
  double winEnergy = 0, pickupEnergy = 0;
  for (float v : win) winEnergy += static_cast<double>(v) * v;
  for (float v : pickup) pickupEnergy += static_cast<double>(v) * v;
  EXPECT_GT(winEnergy, pickupEnergy * 4);
  EXPECT_GT(peak(win), peak(pickup));
}

// The music loops under the cues: about -20 dBFS alone at the output, lowered while a cue
// sounds and back after it, silent when switched off; the mix never clips, not even with every
// voice on the loudest cue; a pitched cue plays faster and so ends sooner.
TEST(SdlAudio, TheMusicLoopsUnderTheCuesLowerAndTheMixNeverClips) {
  AudioDriver dummy("dummy");
  const std::size_t second = SoundSynth::kSampleRate;
  std::vector<float> music(second), cueOnly(second), out(second);
  SdlAudio().mix(music.data(), static_cast<int>(second));  // no sound asked for: no device
  const double alone = rmsDb(music.data(), second);
  RecordProperty("music_dbfs", std::to_string(alone));
  EXPECT_GT(alone, -24);
  EXPECT_LT(alone, -16);
  // One device at a time, opened paused, so only these calls mix (no device thread runs).
  auto mixed = [&](bool withMusic, std::vector<float>& into, auto&& more) {
    SdlAudio audio;
    audio.setPaused(true);
    audio.music(withMusic);
    audio.play(SoundCue::Win);
    if (!audio.open()) return false;
    audio.mix(into.data(), static_cast<int>(into.size()));
    more(audio);
    return true;
  };
  if (!mixed(false, cueOnly, [](SdlAudio&) {})) GTEST_SKIP() << "no audio driver at all";
  float loudest = 1;
  ASSERT_TRUE(mixed(true, out, [&](SdlAudio& audio) {
    std::vector<float> burst(4096);
    for (int i = 0; i < SdlAudio::kMaxVoices; ++i) audio.play(SoundCue::Break);
    audio.mix(burst.data(), static_cast<int>(burst.size()));
    loudest = peak(burst);
  }));
  const std::size_t winLength = SoundSynth::render(SoundCue::Win).size();
  double under = 0, full = 0;  // what the music adds under the win, against the music alone
  for (std::size_t i = 2000; i < winLength - 1; ++i) {
    under += std::fabs(out[i] - cueOnly[i]);
    full += std::fabs(music[i]);
  }
  EXPECT_LT(under, full * 0.7) << "the music is lower under the cues";
  EXPECT_GT(under, full * 0.2) << "but still there";
  EXPECT_LT(loudest, 1.0f) << "every voice on the loudest cue does not clip";

  SdlAudio pitched;
  pitched.setPaused(true);
  pitched.music(false);
  pitched.play(SoundCue::Pickup, 2.0f);
  const std::size_t length = SoundSynth::render(SoundCue::Pickup).size();
  std::vector<float> part(length * 6 / 10);
  pitched.mix(part.data(), static_cast<int>(part.size()));
  EXPECT_GT(peak(part), 0.05f);
  pitched.mix(part.data(), static_cast<int>(part.size()));
  EXPECT_EQ(peak(part), 0.0f) << "an octave up, the bell is over in half its time";
}

// The game's announcements become cues; the switch mutes them and the loop with them.
TEST(GameSounds, TheGamesEventsBecomeCuesBehindTheSwitch) {
  World world;
  std::vector<SoundCue> played;
  std::vector<std::optional<SoundCue>> loops;
  std::vector<bool> music;
  world.system<Sounds>().setBackend({[&](SoundCue c) { played.push_back(c); },
                                     [&](std::optional<SoundCue> c) { loops.push_back(c); }, {},
                                     [&](bool on) {
                                       if (music.empty() || music.back() != on) music.push_back(on);
                                     }});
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
  EXPECT_EQ(music, (std::vector<bool>{true, false, true})) << "the music follows the switch";
  EXPECT_EQ(world.system<Sounds>().loop(), std::nullopt);
  EXPECT_EQ(EventManager::OnCollectable.subscriberCount(), 0u) << "nothing left subscribed";
}

// Pickups close together rise a semitone each, up to a limit; a pause starts the streak over.
TEST(GameSounds, APickupStreakRisesASemitoneAPickup) {
  World world;
  std::vector<float> pitches;
  world.system<Sounds>().setBackend({[&](SoundCue) { pitches.push_back(1.0f); }, {},
                                     [&](SoundCue, float pitch) { pitches.push_back(pitch); }, {}});
  app::GameSounds sounds(world);
  for (int i = 0; i < 11; ++i) {
    EventManager::OnCollectable.raise(nullptr, Color::white());
    world.step(0.2f);
  }
  world.step(1.0f);
  EventManager::OnCollectable.raise(nullptr, Color::white());
  ASSERT_EQ(pitches.size(), 12u);
  for (int i = 0; i < 11; ++i)
    EXPECT_NEAR(pitches[static_cast<std::size_t>(i)], std::pow(2.0f, std::min(i, app::GameSounds::kStreakSteps) / 12.0f), 1e-5f) << i;
  EXPECT_FLOAT_EQ(pitches.back(), 1.0f) << "after a pause the streak starts over";
}

}  // namespace
#endif
