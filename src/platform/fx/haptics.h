#pragma once
// Haptic taps behind the player's one vibration switch. Every tap that the switch lets through is
// counted and logged with its frame (how headless runs and tests see them; the log keeps the
// latest kLogLimit taps) and handed to the backend, which the window sets to rumble a device. Taps while switched off are dropped (only
// counted as muted). Reached as world.system<Haptics>(); the switch lasts as long as the world.
#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/core/recent_log.h"
#include "platform/core/world_system.h"
#include "platform/fx/haptic_impact.h"

namespace engine {

class Haptics : public WorldSystem {
 public:
  struct Entry {
    std::uint64_t frame = 0;  // world frame count when played
    HapticImpact kind = HapticImpact::Soft;
    bool operator==(const Entry&) const = default;
  };
  using Backend = std::function<void(HapticImpact)>;
  static constexpr std::size_t kLogLimit = 1024;

  explicit Haptics(World& world) : WorldSystem(world) {}

  void soft() { play(HapticImpact::Soft); }
  void medium() { play(HapticImpact::Medium); }
  void heavy() { play(HapticImpact::Heavy); }
  void play(HapticImpact kind);

  // The global vibration switch (on unless the player turned it off).
  void setEnabled(bool on) { enabled_ = on; }
  bool enabled() const { return enabled_; }

  // Where played taps go besides the log (a device rumble); empty = record only.
  void setBackend(Backend backend) { backend_ = std::move(backend); }

  int count(HapticImpact kind) const { return counts_[static_cast<std::size_t>(kind)]; }
  int totalCount() const { return counts_[0] + counts_[1] + counts_[2]; }
  int mutedCount() const { return muted_; }
  // The latest kLogLimit played taps, oldest first.
  std::vector<Entry> log() const { return log_.entries(); }
  // Forgets the counts and the log (not the switch or the backend).
  void clearRecord();

 private:
  bool enabled_ = true;
  Backend backend_;
  std::array<int, 3> counts_{};
  int muted_ = 0;
  RecentLog<Entry> log_{kLogLimit};
};

}  // namespace engine
