#pragma once
// The tween system: values that run from where they are to an end value over a duration (or at a
// speed), eased, advanced once per frame in the world's tween stage. Reach it with
// world.system<Tweens>().
//
// Timing: a tween takes its start value at its first step, which is the tween stage of the frame
// after the one it was made in (a tween made between frames steps in the next frame). Each step
// adds the frame time; the step that reaches the duration writes the exact end value, then runs the
// update and completion callbacks. So a 0.5 s tween at 1/60 s frames ends in its 30th step.
// Tweens made inside a callback wait for the next frame like any other.
//
// Transform tweens belong to their object: they keep running while it is inactive and end without
// callbacks once it has been removed. Per-axis moves and scales write only their axis, so tweens on
// different axes of one object run side by side. Within a frame tweens step in an unspecified but
// repeatable order.
//
// Value tweens (floatTo, intTo, to) call a setter that usually reaches into a component: give them
// a watched target (`.target(handleOf(component))`) so they end with it.
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/world_system.h"
#include "platform/math/color.h"
#include "platform/math/mathf.h"
#include "platform/math/vec3.h"
#include "platform/tween/tween_calls.h"
#include "platform/tween/tween_handle.h"
#include "platform/tween/tween_object.h"
#include "platform/tween/tween_record.h"
#include "platform/tween/tween_space.h"
#include "platform/tween/tween_target.h"

namespace engine {

// Distance between two values of a generic value tween, for speed-based timing.
inline float tweenDistance(float a, float b) { return std::fabs(b - a); }
inline float tweenDistance(Vec3 a, Vec3 b) { return distance(a, b); }
inline float tweenDistance(Color a, Color b) {
  float dr = b.r - a.r, dg = b.g - a.g, db = b.b - a.b, da = b.a - a.a;
  return std::sqrt(dr * dr + dg * dg + db * db + da * da);
}

class Tweens : public WorldSystem {
 public:
  explicit Tweens(World& world);
  ~Tweens() override;

  void runStage(FrameStage stage, float dt) override;
  // The object's tweens end here, without callbacks, before it is freed.
  void onObjectRemoved(GameObject& object) override;

  // ---- transform tweens (target: the object). Durations in seconds. ----
  TweenHandle moveTo(TweenObject object, Vec3 position, float duration, TweenSpace space = TweenSpace::World);
  TweenHandle moveX(TweenObject object, float x, float duration, TweenSpace space = TweenSpace::World);
  TweenHandle moveY(TweenObject object, float y, float duration, TweenSpace space = TweenSpace::World);
  TweenHandle moveZ(TweenObject object, float z, float duration, TweenSpace space = TweenSpace::World);
  TweenHandle localMoveTo(TweenObject object, Vec3 position, float duration) {
    return moveTo(object, position, duration, TweenSpace::Local);
  }
  TweenHandle localMoveX(TweenObject object, float x, float duration) { return moveX(object, x, duration, TweenSpace::Local); }
  TweenHandle localMoveY(TweenObject object, float y, float duration) { return moveY(object, y, duration, TweenSpace::Local); }
  TweenHandle localMoveZ(TweenObject object, float z, float duration) { return moveZ(object, z, duration, TweenSpace::Local); }
  // Goes to `position` in `numJumps` hops (fewer than 1 counts as 1) that rise `jumpPower` units
  // above the straight line; the hops follow the tween's easing like the travel does.
  TweenHandle jump(TweenObject object, Vec3 position, float jumpPower, int numJumps, float duration,
                   TweenSpace space = TweenSpace::World);
  TweenHandle localJump(TweenObject object, Vec3 position, float jumpPower, int numJumps, float duration) {
    return jump(object, position, jumpPower, numJumps, duration, TweenSpace::Local);
  }
  // Turns the world rotation by `degrees` about a world axis, on top of the rotation at the start.
  TweenHandle rotateAdd(TweenObject object, Vec3 worldAxis, float degrees, float duration);
  // Local scale.
  TweenHandle scaleTo(TweenObject object, Vec3 scale, float duration);
  TweenHandle scaleTo(TweenObject object, float uniform, float duration) {
    return scaleTo(object, Vec3{uniform, uniform, uniform}, duration);
  }
  TweenHandle scaleAxis(TweenObject object, TweenAxis axis, float value, float duration);

  // ---- value tweens (no target unless `.target()` gives one) ----
  TweenHandle floatTo(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
  // Intermediate values are rounded to the nearest int, halves away from zero; the end is exact.
  TweenHandle intTo(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);
  // Any value with lerp(a, b, t) and tweenDistance(a, b) found for it (Vec3, Color, ...).
  template <class T, class Getter, class Setter>
  TweenHandle to(Getter getter, Setter setter, T end, float duration) {
    auto step = [get = std::move(getter), set = std::move(setter), end, start = T{}](float progress, bool begin) mutable {
      if (begin) {
        start = get();
        return tweenDistance(start, end);
      }
      set(progress >= 1.0f ? end : lerp(start, end, progress));
      return 0.0f;
    };
    return addCustom(std::move(step), duration);
  }

  // ---- per target ----
  // Stops every tween of the target without callbacks; returns how many.
  int kill(const TweenTarget& target);
  // Completes every tween the target has now (end value, update, completion); returns how many.
  int complete(const TweenTarget& target);
  void killAll();
  bool isTweening(const TweenTarget& target) const;
  // Tweens that wait for their first step or run.
  std::size_t activeCount() const { return liveCount_; }

 private:
  friend class TweenHandle;
  // What a step needs besides the record, kept in parallel arrays.
  struct Link {
    std::weak_ptr<const void> life;  // a value tween's watched target
    const void* key = nullptr;       // kill/complete group
    std::uint32_t slot = 0;
  };
  struct Pending {
    TweenRecord record;
    Link link;
    TweenCalls calls;
    std::uint64_t frame = 0;  // frame count when made; steps from the next frame on
  };
  enum class Where : std::uint8_t { Free, Pending, Active };
  struct Slot {
    std::uint32_t generation = 1;
    std::uint32_t position = 0;  // index into the pending or the active arrays
    Where where = Where::Free;
  };
  // A tween found through its handle; valid until user code runs.
  struct Ref {
    TweenRecord* record = nullptr;
    Link* link = nullptr;
    TweenCalls* calls = nullptr;
    explicit operator bool() const { return record != nullptr; }
  };

  TweenHandle add(TweenRecord record, Link link, TweenCalls calls);
  TweenHandle addObjectTween(GameObject* object, TweenRecord record);
  TweenHandle addCustom(std::function<float(float, bool)> step, float duration);
  TweenHandle moveAxis(TweenObject object, int axis, float value, float duration, TweenSpace space);

  Ref find(std::uint32_t slot, std::uint32_t generation);
  // Transform tweens never read as gone: the removal of their object ends them at once.
  static bool isGone(const TweenRecord& r, const Link& link) { return r.watched && link.life.expired(); }
  static bool isLive(const TweenRecord& r, const Link& link) { return !r.dead && !isGone(r, link); }
  void markDead(std::size_t index);  // a running tween
  void forgetObject(const TweenRecord& r, std::uint32_t slot);
  void killSlot(std::uint32_t slot, std::uint32_t generation);
  bool completeSlot(std::uint32_t slot, std::uint32_t generation);
  void start(TweenRecord& r, TweenCalls& calls);   // start values, and seconds from a speed
  void finish(TweenRecord& r, TweenCalls& calls);  // end value, then update and completion callbacks
  void runUpdate(TweenCalls& calls);

  void advance(float dt);
  void admitPending();
  void sweepDead();
  void freeSlot(std::uint32_t slot);
  void erasePending(std::size_t index);

  std::shared_ptr<Tweens*> self_;  // handles watch this to know the system still exists

  // Running tweens, index-aligned. Only the step adds or removes entries, so callbacks never see
  // them move.
  std::vector<TweenRecord> records_;
  std::vector<Link> links_;
  std::vector<TweenCalls> calls_;
  std::vector<Pending> pending_;  // made but not stepped yet, in creation order

  std::vector<Slot> slots_;
  std::vector<std::uint32_t> freeSlots_;
  // Slots of the live transform tweens of each object, ended when the object is removed.
  std::unordered_map<const GameObject*, std::vector<std::uint32_t>> objectTweens_;
  std::size_t liveCount_ = 0;
  std::size_t deadCount_ = 0;  // dead records still in the running arrays
};

}  // namespace engine
