/*
 * Counts, logs and passes on taps while enabled; a muted tap touches only its own counter.
 */
#include "platform/fx/haptics.h"

#include "platform/core/world.h"

namespace engine {

void Haptics::play(HapticImpact kind) {
  if (!enabled_) {
    ++muted_;
    return;
  }
  ++counts_[static_cast<std::size_t>(kind)];
  log_.push(Entry{world().frameCount(), kind});
  if (backend_) backend_(kind);
}

void Haptics::clearRecord() {
  counts_ = {};
  muted_ = 0;
  log_.clear();
}

}  // namespace engine
