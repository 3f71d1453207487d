/*
 * Holds the coroutines in one vector and resumes those that are due. A body may start or stop
 * routines while it runs, so stop only clears an entry's coro, and the entry stays until resumeDue
 * or dropRemovedOwners erases it. A wait of None marks a body that is running and must not be
 * destroyed yet.
 */
#include "platform/core/routines.h"

#include <algorithm>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/world.h"

namespace engine {

Routines::~Routines() { stopAll(); }

void Routines::stopAll() {
  for (auto& r : running_)
    if (r.coro) r.coro.destroy();
  running_.clear();
}

RoutineHandle Routines::start(Component& owner, Routine routine) {
  Routine::Handle coro = routine.release();
  if (!coro) return 0;
  // A disabled component may still start routines while its object is active.
  if (!owner.isActiveAndEnabled() && !(owner.owner_ && owner.owner_->activeInHierarchy())) {
    coro.destroy();  // routines run only on active objects
    return 0;
  }
  // Bound before the first resume, because the waits read both to set their wake time and frame.
  coro.promise().clock = &world().time_;
  coro.promise().frame = &world().frame_;
  RoutineHandle id = nextId_++;
  running_.push_back({id, &owner, owner.weak_from_this(), coro});
  std::size_t index = running_.size() - 1;
  if (!resume(running_[index])) return 0;
  return id;
}

bool Routines::resume(Running& r) {
  // Copied because the body may start a routine, and a growing vector would leave r dangling.
  RoutineHandle id = r.id;
  Routine::Handle coro = r.coro;
  coro.resume();
  // The vector may have grown while the body ran: find the entry again.
  auto it = std::find_if(running_.begin(), running_.end(), [&](const Running& x) { return x.id == id; });
  if (it == running_.end()) {  // stopped and dropped while it ran
    coro.destroy();
    return false;
  }
  if (coro.done() || !it->coro) {
    coro.destroy();
    it->coro = nullptr;
    return false;
  }
  return true;
}

void Routines::stop(RoutineHandle handle) {
  for (auto& r : running_)
    if (r.id == handle && r.coro) {
      if (!r.coro.done() && r.coro.promise().wait == Routine::promise_type::Wait::None) {
        r.coro = nullptr;  // running right now: destroyed when it suspends
      } else {
        r.coro.destroy();
        r.coro = nullptr;
      }
    }
}

void Routines::stopAllOf(const Component& owner) {
  for (auto& r : running_)
    if (r.owner == &owner && r.coro) stop(r.id);
}

void Routines::dropRemovedOwners() {
  // Reads the raw owner pointer, so this must run before removed components are freed.
  for (auto& r : running_)
    if (r.coro && r.owner->removed()) stop(r.id);
  std::erase_if(running_, [](const Running& r) { return !r.coro; });
}

void Routines::runStage(FrameStage stage, float dt) {
  (void)dt;
  if (stage == FrameStage::Routines) resumeDue();
}

void Routines::resumeDue() {
  const double time = world().time_;
  const std::uint64_t frame = world().frame_;
  // Routines started during this pass lie beyond n and are first considered in the next one.
  const std::size_t n = running_.size();
  for (std::size_t i = 0; i < n; ++i) {
    Running& r = running_[i];
    if (!r.coro) continue;
    if (r.ownerAlive.expired() || r.owner->removed() || !r.owner->owner_->activeInHierarchy()) {
      r.coro.destroy();
      r.coro = nullptr;
      continue;
    }
    auto& p = r.coro.promise();
    // A 0.5 second wait begun at time 2.0 is due at 2.5; even a zero wait skips the frame it began
    // in.
    bool ready = frame > p.waitFrame &&
                 (p.wait != Routine::promise_type::Wait::Seconds || time + World::kTimeEpsilon >= p.wakeTime);
    if (!ready) continue;
    p.wait = Routine::promise_type::Wait::None;
    resume(r);
  }
  std::erase_if(running_, [](const Running& r) { return !r.coro; });
}

}  // namespace engine
