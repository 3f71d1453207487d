#pragma once
// The short sounds of the game; each is synthesized by the window at start (no audio files),
// as is the music loop under them.
#include <array>
#include <utility>

namespace engine {

enum class SoundCue {
  Pickup,         // a colour into the box
  BottleFill,     // a bottle taking paint
  BottleRelease,  // a bottle letting it go
  Money,
  Gate,           // a gate taken
  Bounce,         // thrown back by an obstacle
  Hit,            // a numbered obstacle hit
  Break,          // an obstacle broken
  Paint,          // the brush painting (played as a loop while it paints)
  Evolve,         // the brush grows
  Win,
  Lose,
  Click,          // a button
  Purchase,       // an upgrade bought
  Tick,           // a bullet on a plain block or a gate
  NumberTick,     // a bullet on a numbered block
};

inline constexpr int kSoundCueCount = static_cast<int>(SoundCue::NumberTick) + 1;

inline constexpr std::array<std::pair<const char*, SoundCue>, kSoundCueCount> kSoundCueNames{{
    {"Pickup", SoundCue::Pickup}, {"BottleFill", SoundCue::BottleFill}, {"BottleRelease", SoundCue::BottleRelease},
    {"Money", SoundCue::Money},   {"Gate", SoundCue::Gate},             {"Bounce", SoundCue::Bounce},
    {"Hit", SoundCue::Hit},       {"Break", SoundCue::Break},           {"Paint", SoundCue::Paint},
    {"Evolve", SoundCue::Evolve}, {"Win", SoundCue::Win},               {"Lose", SoundCue::Lose},
    {"Click", SoundCue::Click},   {"Purchase", SoundCue::Purchase},       {"Tick", SoundCue::Tick},
    {"NumberTick", SoundCue::NumberTick},
}};

}  // namespace engine
