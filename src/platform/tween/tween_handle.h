#pragma once
// A weak handle to one tween, and the place to set its options right after a builder made it:
//   tweens.moveX(obj, 5, 0.5f).ease(Ease::Linear).onComplete([] { ... });
// Every call on a handle whose tween has finished, was killed or whose system is gone does
// nothing. Handles are cheap to copy; the same tween may have many.
#include <cstdint>
#include <functional>
#include <memory>

#include "platform/tween/ease.h"
#include "platform/tween/tween_target.h"

namespace engine {

class Tweens;

class TweenHandle {
 public:
  TweenHandle() = default;

  // True while the tween waits for its first step or runs; false once it completed, was killed,
  // or its watched target has gone.
  bool isActive() const;
  // Stops the tween where it is, without callbacks.
  void kill();
  // Jumps to the end value, runs the update then the completion callback, and stops.
  void complete();
  // Forgets the tween (the tween itself goes on).
  void reset() { *this = TweenHandle(); }

  // Options. Speed-based: the duration given to the builder is units (degrees for rotations) per
  // second, turned into seconds from the distance when the tween starts; it has no effect once the
  // tween has started.
  TweenHandle& ease(Ease curve);
  TweenHandle& speedBased(bool on = true);
  // Runs once, after the end value has been applied.
  TweenHandle& onComplete(std::function<void()> callback);
  // Runs after every step's value has been applied, the last step included.
  TweenHandle& onUpdate(std::function<void()> callback);
  // Regroups the tween under another target for kill/complete by target. A value tween given a
  // watched target also ends without callbacks once that target has gone; a transform tween still
  // ends with its own object.
  TweenHandle& target(const TweenTarget& target);

 private:
  friend class Tweens;
  TweenHandle(std::weak_ptr<Tweens*> owner, std::uint32_t slot, std::uint32_t generation)
      : owner_(std::move(owner)), slot_(slot), generation_(generation) {}
  Tweens* system() const;

  std::weak_ptr<Tweens*> owner_;
  std::uint32_t slot_ = 0;
  std::uint32_t generation_ = 0;
};

}  // namespace engine
