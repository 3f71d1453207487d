#pragma once
// The game's sounds behind the player's sound switch, as Haptics is for vibration: every cue the
// switch lets through is counted and handed to the backend (the window's audio device), at a
// pitch when asked (a streak of pickups rises); a loop (the brush painting) is started and
// stopped; the music plays while the switch is on. Reached as world.system<Sounds>().
#include <array>
#include <functional>
#include <optional>

#include "platform/core/world_system.h"
#include "platform/fx/sound_cue.h"

namespace engine {

class Sounds : public WorldSystem {
 public:
  struct Backend {
    std::function<void(SoundCue)> play;
    std::function<void(std::optional<SoundCue>)> loop;  // nothing: stop the loop
    std::function<void(SoundCue, float)> pitched;       // a cue at a pitch (1 as made); else play
    std::function<void(bool)> music;                    // the music on or off (the switch)
  };

  explicit Sounds(World& world) : WorldSystem(world) {}

  void play(SoundCue cue);
  // `cue` at `pitch` times its own (its length shortens alike).
  void play(SoundCue cue, float pitch);
  // Starts `cue` looping (one loop at a time) or stops it; kept across the switch.
  void startLoop(SoundCue cue);
  void stopLoop();
  std::optional<SoundCue> loop() const { return loop_; }

  // The sound switch (on unless the player turned it off).
  void setEnabled(bool on);
  bool enabled() const { return enabled_; }
  void setBackend(Backend backend);

  int count(SoundCue cue) const { return counts_[static_cast<std::size_t>(cue)]; }
  int mutedCount() const { return muted_; }

 private:
  void sendLoop();

  bool enabled_ = true;
  Backend backend_;
  std::optional<SoundCue> loop_;
  std::array<int, kSoundCueCount> counts_{};
  int muted_ = 0;
};

}  // namespace engine
