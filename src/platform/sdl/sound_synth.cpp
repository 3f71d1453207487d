#include "platform/sdl/sound_synth.h"

#include <cmath>
#include <algorithm>
#include <cstdint>

namespace engine {
namespace {

constexpr float kTwoPi = 6.28318530718f;

// One voice: a tone sliding from `from` to `to` hertz over `seconds`, with a fast attack and an
// exponential decay, optionally mixed with noise and a square edge.
struct Tone {
  // render fills these fields by position, so reordering them or inserting one would silently
  // change the cues.
  float from, to, seconds;
  float decay = 6;     // per second
  float noise = 0;     // share of white noise
  float square = 0;    // share of square wave
  float gain = 0.5f;
  float delay = 0;     // seconds of silence first
};

// A square wave made of its odd harmonics below the band's top only, so no partial folds back
// under the sample rate as an alias; the last ones fade in and out as a slide moves them.
float bandLimitedSquare(float phase, float freq, int rate) {
  const float top = 0.42f * static_cast<float>(rate), fade = 0.06f * static_cast<float>(rate);
  const float s1 = std::sin(phase), c2 = 2 * std::cos(phase);
  float prev = 0, cur = s1, sum = 0;  // sin((k-1) phase), sin(k phase)
  for (int k = 1; static_cast<float>(k) * freq < top; ++k) {
    if (k % 2 == 1) sum += cur * std::min(1.0f, (top - static_cast<float>(k) * freq) / fade) / static_cast<float>(k);
    const float next = c2 * cur - prev;
    prev = cur;
    cur = next;
  }
  return sum * 1.2732395f;  // 4 / pi: a full square's height
}

void add(std::vector<float>& out, int rate, const Tone& t, std::uint32_t& seed) {
  const int start = static_cast<int>(t.delay * static_cast<float>(rate));
  const int n = static_cast<int>(t.seconds * static_cast<float>(rate));
  if (out.size() < static_cast<std::size_t>(start + n)) out.resize(static_cast<std::size_t>(start + n), 0.0f);
  double phase = 0;
  for (int i = 0; i < n; ++i) {
    const float s = static_cast<float>(i) / static_cast<float>(rate);
    const float k = static_cast<float>(i) / static_cast<float>(n);
    const float freq = t.from + (t.to - t.from) * k;
    phase += 6.283185307179586 * freq / rate;
    if (phase > 6.283185307179586) phase -= 6.283185307179586;
    const float attack = std::min(1.0f, s / 0.004f);
    const float env = attack * std::exp(-t.decay * s) * (1 - k * k * k);
    seed = seed * 1664525u + 1013904223u;
    const float white = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
    const float p = static_cast<float>(phase);
    const float sq = t.square > 0 ? bandLimitedSquare(p, freq, rate) : 0.0f;
    const float v = std::sin(p) * (1 - t.noise - t.square) + white * t.noise + sq * t.square;
    out[static_cast<std::size_t>(start + i)] += v * env * t.gain;
  }
}

float midi(int note) { return 440.0f * std::pow(2.0f, static_cast<float>(note - 69) / 12.0f); }

}  // namespace

std::vector<float> SoundSynth::renderMusic(int rate) {
  const float beat = 60.0f / kMusicBeatsPerMinute;
  const int beats = kMusicBars * 4;
  const std::size_t length = static_cast<std::size_t>(static_cast<float>(beats) * beat * static_cast<float>(rate));
  std::vector<float> out;
  std::uint32_t seed = 0x3A5Cu;
  auto tone = [&](Tone t) { add(out, rate, t, seed); };
  // One chord a bar (C, G, A minor, F), as MIDI notes: root for the bass, then the pad's three.
  constexpr int kChords[4][4] = {{36, 60, 64, 67}, {43, 59, 62, 67}, {45, 60, 64, 69}, {41, 60, 65, 69}};
  for (int bar = 0; bar < kMusicBars; ++bar) {
    const float at = static_cast<float>(bar * 4) * beat;
    const int* chord = kChords[bar % 4];
    for (int i = 1; i < 4; ++i)  // the pad: slow, soft, the whole bar
      tone({midi(chord[i]), midi(chord[i]), 4 * beat + 0.3f, 0.35f, 0, 0, 0.07f, at});
    for (int b = 0; b < 4; ++b) {
      const float t = at + static_cast<float>(b) * beat;
      tone({midi(chord[0]), midi(chord[0]), beat * 0.9f, 4.0f, 0, 0.12f, 0.26f, t});  // bass on the beat
      tone({6000, 6000, 0.04f, 70, 1.0f, 0, 0.035f, t + beat * 0.5f});               // hat off the beat
      for (int e = 0; e < 2; ++e) {                                                   // the arpeggio in eighths
        const int note = chord[1 + (b * 2 + e) % 3] + 12;
        tone({midi(note), midi(note), beat * 0.6f, 9, 0, 0, 0.09f, t + static_cast<float>(e) * beat * 0.5f});
      }
    }
  }
  // What rings past the end goes round to the start, so the loop has no seam.
  for (std::size_t i = length; i < out.size(); ++i) out[i - length] += out[i];
  out.resize(length);
  for (float& v : out) v = std::clamp(v, -1.0f, 1.0f);
  return out;
}

std::vector<float> SoundSynth::render(SoundCue cue, int rate) {
  std::vector<float> out;
  std::uint32_t seed = 0x5EEDu + static_cast<std::uint32_t>(cue);
  auto tone = [&](Tone t) { add(out, rate, t, seed); };
  switch (cue) {
    // Pickups, a family of soft sine bells (a streak plays them higher).
    case SoundCue::Pickup:
      tone({880, 880, 0.16f, 16, 0, 0, 0.42f});
      tone({1760, 1760, 0.08f, 30, 0, 0, 0.1f});
      break;
    case SoundCue::BottleFill: tone({300, 700, 0.12f, 14, 0.05f, 0, 0.25f}); break;  // one per bullet: short
    case SoundCue::BottleRelease: tone({700, 250, 0.3f, 6, 0.1f, 0, 0.35f}); break;
    case SoundCue::Money:
      tone({1320, 1320, 0.08f, 20, 0, 0.08f, 0.35f});
      tone({1760, 1760, 0.16f, 14, 0, 0.08f, 0.35f, 0.06f});
      break;
    case SoundCue::Gate: tone({440, 880, 0.25f, 8, 0, 0.1f, 0.35f}); break;
    case SoundCue::Bounce: tone({220, 90, 0.25f, 10, 0.2f, 0, 0.6f}); break;
    case SoundCue::Hit: tone({160, 120, 0.12f, 25, 0.5f, 0, 0.6f}); break;
    case SoundCue::Break:
      tone({400, 80, 0.35f, 9, 0.75f, 0, 0.6f});
      break;
    case SoundCue::Paint: {
      // A soft brushing hiss, one period long enough not to be heard as a loop.
      const int n = rate / 2;
      out.assign(static_cast<std::size_t>(n), 0.0f);
      float low = 0;
      for (int i = 0; i < n; ++i) {
        seed = seed * 1664525u + 1013904223u;
        const float white = static_cast<float>(seed >> 8) / 8388608.0f - 1.0f;
        low += (white - low) * 0.08f;
        const float wobble = 0.75f + 0.25f * std::sin(kTwoPi * 4.0f * static_cast<float>(i) / static_cast<float>(n));
        out[static_cast<std::size_t>(i)] = low * wobble * 0.6f;
      }
      break;
    }
    case SoundCue::Evolve:
      for (int i = 0; i < 4; ++i)
        tone({523.25f * std::pow(1.26f, static_cast<float>(i)), 523.25f * std::pow(1.26f, static_cast<float>(i)), 0.18f, 8, 0, 0.15f, 0.3f,
              0.07f * static_cast<float>(i)});
      break;
    case SoundCue::Win: {
      // A rising arpeggio and a held major chord: the longest and loudest cue.
      constexpr int kRise[4] = {72, 76, 79, 84};
      for (int i = 0; i < 4; ++i)
        tone({midi(kRise[i]), midi(kRise[i]), 0.25f, 6, 0, 0.08f, 0.38f, 0.1f * static_cast<float>(i)});
      for (int note : {72, 76, 79}) tone({midi(note), midi(note), 0.6f, 2.5f, 0, 0.06f, 0.3f, 0.4f});
      break;
    }
    case SoundCue::Lose: {
      // Three falling notes, the last one long: steady pitches, a soft square's warmth.
      float at = 0;
      for (std::size_t i = 0; i < kLoseNotes.size(); ++i) {
        const float seconds = i + 1 < kLoseNotes.size() ? 0.2f : 0.55f;
        tone({kLoseNotes[i], kLoseNotes[i], seconds, 3, 0, 0.3f, 0.4f, at});
        at += seconds;
      }
      break;
    }
    case SoundCue::Click: tone({1200, 900, 0.04f, 60, 0.1f, 0, 0.35f}); break;
    // Bullet hits, a family of short woody ticks: a plain one, a lower knock on a number.
    case SoundCue::Tick: tone({1800, 1400, 0.035f, 90, 0.35f, 0, 0.22f}); break;
    case SoundCue::NumberTick:
      tone({520, 430, 0.06f, 55, 0.25f, 0, 0.3f});
      tone({1560, 1300, 0.03f, 90, 0, 0, 0.1f});
      break;
    case SoundCue::Purchase:
      tone({880, 880, 0.07f, 20, 0, 0.1f, 0.35f});
      tone({1320, 1320, 0.2f, 10, 0, 0.1f, 0.35f, 0.07f});
      break;
  }
  for (float& v : out) v = std::clamp(v, -1.0f, 1.0f);
  return out;
}

}  // namespace engine
