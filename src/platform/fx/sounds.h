#pragma once
// The game's sounds behind the player's sound switch, as Haptics is for vibration: every cue the
// switch lets through is counted and handed to the backend (the window's audio device); a loop
// (the brush painting) is started and stopped. Reached as world.system<Sounds>().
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
  };

  explicit Sounds(World& world) : WorldSystem(world) {}

  void play(SoundCue cue);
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
