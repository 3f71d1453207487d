/*
 * Keeps each tween first in a pending list and then in three index-aligned running arrays, with a
 * slot that records where it currently is. Builders fill a record and pass it to `add`; a later
 * step admits it, takes its start value, writes eased values and runs its callbacks. Ending a
 * running tween only marks it dead, and the sweep after the step removes it, so user code called
 * from the loop cannot shift the arrays under it. Handles and per-target calls reach tweens
 * through slot and generation, and pending tweens are erased at once.
 */
#include "platform/tween/tweens.h"

#include <algorithm>
#include <cassert>

#include "platform/core/world.h"

namespace engine {

namespace {

// Tolerance on the end-of-tween test, so that durations of whole frames at 1/60 s end on the
// frame they name despite float rounding of the frame time (the world uses the same).
constexpr float kTimeEpsilon = 1e-5f;

}  // namespace

Tweens::Tweens(World& world) : WorldSystem(world), self_(std::make_shared<Tweens*>(this)) {}

Tweens::~Tweens() = default;

void Tweens::runStage(FrameStage stage, float dt) {
  if (stage != FrameStage::Tweens) return;
  advance(dt);
}

// ---------------------------------------------------------------- builders

TweenHandle Tweens::add(TweenRecord record, Link link, TweenCalls calls) {
  std::uint32_t slot;
  // A reused slot had its generation raised when it was freed, so handles to its former tween no
  // longer match.
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<std::uint32_t>(slots_.size());
    slots_.push_back({});
  }
  slots_[slot].where = Where::Pending;
  slots_[slot].position = static_cast<std::uint32_t>(pending_.size());
  link.slot = slot;
  pending_.push_back({record, std::move(link), std::move(calls), world().frameCount()});
  ++liveCount_;
  return TweenHandle(self_, slot, slots_[slot].generation);
}

TweenHandle Tweens::addObjectTween(GameObject* object, TweenRecord record) {
  // A null or removed object yields an empty handle, on which the chained options do nothing.
  if (!object) return {};
  assert(&object->world() == &world() && "a tween must run in the world that owns its object");
  record.object = object;
  Link link;
  link.key = object;
  TweenHandle handle = add(record, std::move(link), {});
  // Lets `onObjectRemoved` find the tween by object; `forgetObject` takes the entry out again when
  // the tween ends earlier.
  objectTweens_[object].push_back(handle.slot_);
  return handle;
}

TweenHandle Tweens::moveTo(TweenObject object, Vec3 position, float duration, TweenSpace space) {
  TweenRecord r;
  r.kind = TweenKind::Move;
  r.axes = TweenRecord::kAllAxes;
  r.local = space == TweenSpace::Local;
  r.setToVec(position);
  r.duration = duration;
  return addObjectTween(object.get(), r);
}

TweenHandle Tweens::moveAxis(TweenObject object, int axis, float value, float duration, TweenSpace space) {
  TweenRecord r;
  r.kind = TweenKind::Move;
  // One bit per axis: axis 1 gives 0b010, so `blendAxes` drives y and keeps the current x and z.
  r.axes = static_cast<std::uint8_t>(1u << axis);
  r.local = space == TweenSpace::Local;
  r.to[axis] = value;
  r.duration = duration;
  return addObjectTween(object.get(), r);
}

TweenHandle Tweens::moveX(TweenObject object, float x, float duration, TweenSpace space) {
  return moveAxis(object, 0, x, duration, space);
}
TweenHandle Tweens::moveY(TweenObject object, float y, float duration, TweenSpace space) {
  return moveAxis(object, 1, y, duration, space);
}
TweenHandle Tweens::moveZ(TweenObject object, float z, float duration, TweenSpace space) {
  return moveAxis(object, 2, z, duration, space);
}

TweenHandle Tweens::jump(TweenObject object, Vec3 position, float jumpPower, int numJumps, float duration,
                         TweenSpace space) {
  TweenRecord r;
  r.kind = TweenKind::Jump;
  r.local = space == TweenSpace::Local;
  r.setToVec(position);
  r.jumpPower = jumpPower;
  // The count must fit 16 bits and be at least one: 0 becomes 1 and 70000 becomes 65535.
  r.hops = static_cast<std::uint16_t>(std::clamp(numJumps, 1, 0xFFFF));
  r.duration = duration;
  return addObjectTween(object.get(), r);
}

TweenHandle Tweens::rotateAdd(TweenObject object, Vec3 worldAxis, float degrees, float duration) {
  TweenRecord r;
  r.kind = TweenKind::RotateAdd;
  r.setToVec(worldAxis.normalized());
  // The fourth element carries the angle, next to the axis in the first three.
  r.to[3] = degrees;
  r.duration = duration;
  return addObjectTween(object.get(), r);
}

TweenHandle Tweens::scaleTo(TweenObject object, Vec3 scale, float duration) {
  TweenRecord r;
  r.kind = TweenKind::Scale;
  r.axes = TweenRecord::kAllAxes;
  r.setToVec(scale);
  r.duration = duration;
  return addObjectTween(object.get(), r);
}

TweenHandle Tweens::scaleAxis(TweenObject object, TweenAxis axis, float value, float duration) {
  int a = static_cast<int>(axis);
  TweenRecord r;
  r.kind = TweenKind::Scale;
  r.axes = static_cast<std::uint8_t>(1u << a);
  r.to[a] = value;
  r.duration = duration;
  return addObjectTween(object.get(), r);
}

TweenHandle Tweens::floatTo(std::function<float()> getter, std::function<void(float)> setter, float end,
                            float duration) {
  assert(getter && setter && "a float tween needs both a getter and a setter");
  // With asserts compiled out, a missing function still creates no tween, so the step can call
  // both without testing them.
  if (!getter || !setter) return {};
  TweenRecord r;
  r.kind = TweenKind::Float;
  r.to[0] = end;
  r.duration = duration;
  TweenCalls calls;
  calls.getFloat = std::move(getter);
  calls.setFloat = std::move(setter);
  return add(r, {}, std::move(calls));
}

TweenHandle Tweens::intTo(std::function<int()> getter, std::function<void(int)> setter, int end, float duration) {
  assert(getter && setter && "an int tween needs both a getter and a setter");
  if (!getter || !setter) return {};
  TweenRecord r;
  r.kind = TweenKind::Int;
  r.setIntTo(end);
  r.duration = duration;
  TweenCalls calls;
  calls.getInt = std::move(getter);
  calls.setInt = std::move(setter);
  return add(r, {}, std::move(calls));
}

TweenHandle Tweens::addCustom(std::function<float(float, bool)> step, float duration) {
  TweenRecord r;
  r.kind = TweenKind::Custom;
  r.duration = duration;
  TweenCalls calls;
  calls.custom = std::move(step);
  return add(r, {}, std::move(calls));
}

// ---------------------------------------------------------------- stepping

void Tweens::advance(float dt) {
  admitPending();
  // Callbacks may make, kill or complete tweens, but new ones go to pending_ and dead ones stay in
  // place until sweepDead, so these arrays neither grow nor move during the loop.
  TweenRecord* records = records_.data();
  Link* links = links_.data();
  TweenCalls* calls = calls_.data();
  const std::size_t n = records_.size();
  for (std::size_t i = 0; i < n; ++i) {
    TweenRecord& r = records[i];
    if (r.dead) continue;
    // Checked before the getter or setter runs, since those usually reach into the target that has
    // just gone.
    if (isGone(r, links[i])) {
      markDead(i);
      continue;
    }
    if (!r.started) {
      start(r, calls[i]);
      // The getter is user code and may have killed or completed this tween; going on would write
      // a value after its end.
      if (r.dead) continue;
    }
    // The first step already advances: a 0.5 s tween at 1/60 s frames has covered 1/30 of its time
    // when it first writes.
    r.elapsed += dt;
    // If rounding leaves the sum at 0.499995 for a 0.5 s tween, the tolerance still ends it in
    // this step. A duration of zero is final at once, so the division below is never reached with
    // it.
    const bool final = r.elapsed + kTimeEpsilon >= r.duration;
    // Not final: 0 <= elapsed < duration, so the share lies in 0..1.
    const float progress = final ? 1.0f : easeCurve(r.ease, r.elapsed / r.duration);
    r.apply(calls[i], progress, final);
    if (r.dead) continue;  // a setter killed it
    if (r.hasUpdate) {
      runUpdate(calls[i]);
      // If the callback completed the tween, `finish` has already run the completion callback, and
      // stopping here prevents a second run.
      if (r.dead) continue;
    }
    if (!final) continue;
    // Marked before the completion callback, so that its own handle reads as inactive there and
    // completing it again does nothing.
    markDead(i);
    if (!r.hasComplete) continue;
    std::function<void()> done = std::move(calls[i].onComplete);
    calls[i].onComplete = nullptr;
    if (done) done();
  }
  sweepDead();
}

// The callback is moved out while it runs, so that it may replace itself through its handle.
void Tweens::runUpdate(TweenCalls& calls) {
  std::function<void()> update = std::move(calls.onUpdate);
  calls.onUpdate = nullptr;
  if (update) update();
  // A callback installed during the call is kept; otherwise the old one goes back. If the call
  // cleared it, the old function returns here too, but `hasUpdate` is false and it does not run
  // again.
  if (!calls.onUpdate) calls.onUpdate = std::move(update);
}

void Tweens::start(TweenRecord& r, TweenCalls& calls) {
  const float distance = r.takeStart(calls);
  r.started = true;
  if (!r.speedBased) return;
  const float speed = r.duration;
  assert(speed > 0 && "a speed-based tween needs a speed above zero (units per second)");
  // Until now `duration` held units per second: a distance of 10 at speed 5 becomes 2 seconds. A
  // start equal to the end gives 0, so the tween finishes in this same step.
  r.duration = speed > 0 ? distance / speed : 0.0f;
}

void Tweens::finish(TweenRecord& r, TweenCalls& calls) {
  if (!r.started) start(r, calls);  // start values first: relative tweens need their base
  r.apply(calls, 1.0f, true);
  // Both callbacks are taken out before either runs, so the completion callback still follows
  // whatever the update callback does to the tween.
  std::function<void()> update = r.hasUpdate ? std::move(calls.onUpdate) : nullptr;
  std::function<void()> done = r.hasComplete ? std::move(calls.onComplete) : nullptr;
  calls.onUpdate = nullptr;
  calls.onComplete = nullptr;
  if (update) update();
  if (done) done();
}

// ---------------------------------------------------------------- bookkeeping

void Tweens::admitPending() {
  const std::uint64_t frame = world().frameCount();
  std::size_t admitted = 0;
  // Entries are in creation order, so their frame counts never decrease and the loop can stop at
  // the first one made in the current frame. A tween made in frame 10 is admitted once the count
  // is 11 or more.
  for (; admitted < pending_.size() && pending_[admitted].frame < frame; ++admitted) {
    Pending& p = pending_[admitted];
    Slot& slot = slots_[p.link.slot];
    slot.where = Where::Active;
    // The size before the push is the index the record is about to get.
    slot.position = static_cast<std::uint32_t>(records_.size());
    records_.push_back(p.record);
    links_.push_back(std::move(p.link));
    calls_.push_back(std::move(p.calls));
  }
  if (admitted == 0) return;
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(admitted));
  // The remaining entries moved to the front, so their slots must point at the new indices.
  for (std::size_t i = 0; i < pending_.size(); ++i) slots_[pending_[i].link.slot].position = static_cast<std::uint32_t>(i);
}

// Swap-removes the dead records, back to front, so every moved record is a live one.
void Tweens::sweepDead() {
  if (deadCount_ == 0) return;
  // For A, dead B, C, dead D: D is popped, C is passed over, then C moves into B's place and its
  // slot position changes from 2 to 1. Going forward instead, dead D could be moved into B's place
  // and be skipped.
  for (std::size_t i = records_.size(); i-- > 0;) {
    if (!records_[i].dead) continue;
    freeSlot(links_[i].slot);
    const std::size_t last = records_.size() - 1;
    if (i != last) {
      records_[i] = records_[last];
      links_[i] = std::move(links_[last]);
      calls_[i] = std::move(calls_[last]);
      slots_[links_[i].slot].position = static_cast<std::uint32_t>(i);
    }
    records_.pop_back();
    links_.pop_back();
    calls_.pop_back();
  }
  deadCount_ = 0;
}

void Tweens::markDead(std::size_t index) {
  TweenRecord& r = records_[index];
  // Keeps both counters right when a tween is ended twice, for example by `killAll` after a kill
  // in the same frame.
  if (r.dead) return;
  r.dead = true;
  --liveCount_;
  ++deadCount_;
  // Dropped now rather than in the sweep, because the object may be freed before the sweep runs.
  forgetObject(r, links_[index].slot);
}

void Tweens::forgetObject(const TweenRecord& r, std::uint32_t slot) {
  if (!r.object) return;
  auto it = objectTweens_.find(r.object);
  if (it == objectTweens_.end()) return;
  std::vector<std::uint32_t>& slots = it->second;
  auto found = std::find(slots.begin(), slots.end(), slot);
  // The order of the list does not matter, so the last slot fills the gap.
  if (found != slots.end()) {
    *found = slots.back();
    slots.pop_back();
  }
  if (slots.empty()) objectTweens_.erase(it);
}

void Tweens::onObjectRemoved(GameObject& object) {
  auto it = objectTweens_.find(&object);
  if (it == objectTweens_.end()) return;
  // The list is moved out and its map entry erased first; otherwise `forgetObject`, called for
  // each kill, would change the vector while this loop walks it.
  std::vector<std::uint32_t> slots = std::move(it->second);
  objectTweens_.erase(it);
  for (std::uint32_t slot : slots) killSlot(slot, slots_[slot].generation);
}

void Tweens::freeSlot(std::uint32_t slot) {
  Slot& s = slots_[slot];
  s.where = Where::Free;
  // Makes every existing handle to this slot stale before the slot can be handed out again.
  ++s.generation;
  freeSlots_.push_back(slot);
}

void Tweens::erasePending(std::size_t index) {
  // Both calls read the slot number from the entry, so they must come before the erase.
  forgetObject(pending_[index].record, pending_[index].link.slot);
  freeSlot(pending_[index].link.slot);
  pending_.erase(pending_.begin() + static_cast<std::ptrdiff_t>(index));
  // Only entries behind the gap moved, each down by one.
  for (std::size_t i = index; i < pending_.size(); ++i) slots_[pending_[i].link.slot].position = static_cast<std::uint32_t>(i);
  --liveCount_;
}

Tweens::Ref Tweens::find(std::uint32_t slot, std::uint32_t generation) {
  if (slot >= slots_.size()) return {};
  const Slot& s = slots_[slot];
  if (s.generation != generation) return {};
  if (s.where == Where::Pending) {
    Pending& p = pending_[s.position];
    return {&p.record, &p.link, &p.calls};
  }
  // A dead record keeps its slot until the sweep, so a matching generation alone does not mean the
  // tween still runs.
  if (s.where == Where::Active && !records_[s.position].dead)
    return {&records_[s.position], &links_[s.position], &calls_[s.position]};
  return {};
}

void Tweens::killSlot(std::uint32_t slot, std::uint32_t generation) {
  if (slot >= slots_.size() || slots_[slot].generation != generation) return;
  const Slot& s = slots_[slot];
  if (s.where == Where::Pending) {
    erasePending(s.position);
    return;
  }
  // Only marked, because this may be called from a callback inside the step loop.
  if (s.where == Where::Active) markDead(s.position);
}

bool Tweens::completeSlot(std::uint32_t slot, std::uint32_t generation) {
  if (slot >= slots_.size() || slots_[slot].generation != generation) return false;
  const Slot& s = slots_[slot];
  if (s.where == Where::Active) {
    std::size_t i = s.position;
    TweenRecord& r = records_[i];
    if (r.dead) return false;
    // Read before `markDead`, after which `isLive` would be false for every tween.
    const bool live = isLive(r, links_[i]);
    markDead(i);  // first, so that callbacks see it finished and a second complete does nothing
    if (!live) return false;
    finish(r, calls_[i]);
    return true;
  }
  if (s.where != Where::Pending) return false;
  // Taken out of the pending list first: callbacks may add to it while this one finishes.
  Pending p = std::move(pending_[s.position]);
  erasePending(s.position);
  // A pending tween whose watched target has gone is removed but not completed, and does not
  // count.
  if (!isLive(p.record, p.link)) return false;
  finish(p.record, p.calls);
  return true;
}

// ---------------------------------------------------------------- per target

int Tweens::kill(const TweenTarget& target) {
  const void* key = target.id();
  // Tweens without a target also have a null key, so a null target would otherwise match all of
  // them.
  if (!key) return 0;
  int count = 0;
  for (std::size_t i = 0; i < records_.size(); ++i) {
    if (records_[i].dead || links_[i].key != key) continue;
    markDead(i);
    ++count;
  }
  // Backwards, because erasing shifts only the entries behind the index, which have been looked at
  // already.
  for (std::size_t i = pending_.size(); i-- > 0;) {
    if (pending_[i].link.key != key) continue;
    erasePending(i);
    ++count;
  }
  return count;
}

int Tweens::complete(const TweenTarget& target) {
  const void* key = target.id();
  if (!key) return 0;
  // The tweens the target has now; ones its callbacks start are left running.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> ids;
  // Stored as slot and generation rather than as indices, because completing a pending tween
  // shifts the list and callbacks may end others.
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (!records_[i].dead && links_[i].key == key) ids.emplace_back(links_[i].slot, slots_[links_[i].slot].generation);
  for (const Pending& p : pending_)
    if (p.link.key == key) ids.emplace_back(p.link.slot, slots_[p.link.slot].generation);
  int count = 0;
  // A tween that an earlier callback has already ended fails the check in `completeSlot` and is
  // not counted.
  for (auto [slot, generation] : ids)
    if (completeSlot(slot, generation)) ++count;
  return count;
}

void Tweens::killAll() {
  // Running records stay in place until the next sweep, yet `activeCount` drops to zero at once.
  // Pending entries go from the back, so none has to be renumbered.
  for (std::size_t i = 0; i < records_.size(); ++i) markDead(i);
  while (!pending_.empty()) erasePending(pending_.size() - 1);
}

bool Tweens::isTweening(const TweenTarget& target) const {
  const void* key = target.id();
  if (!key) return false;
  // `isLive` also rules out a tween whose watched target has gone but which no step has ended yet.
  for (std::size_t i = 0; i < records_.size(); ++i)
    if (links_[i].key == key && isLive(records_[i], links_[i])) return true;
  for (const Pending& p : pending_)
    if (p.link.key == key && isLive(p.record, p.link)) return true;
  return false;
}

}  // namespace engine
