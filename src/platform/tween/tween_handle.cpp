/*
 * Looks the tween up again for each option or query, first through the weak owner pointer and then
 * by slot and generation, so a handle keeps no pointer into the tween arrays and cannot reach a
 * later tween that reuses its slot. Setters return the same handle even when the lookup fails, so
 * a chain of options simply has no effect.
 */
#include "platform/tween/tween_handle.h"

#include "platform/tween/tweens.h"

namespace engine {

Tweens* TweenHandle::system() const {
  std::shared_ptr<Tweens*> owner = owner_.lock();
  return owner ? *owner : nullptr;
}

bool TweenHandle::isActive() const {
  Tweens* s = system();
  if (!s) return false;
  Tweens::Ref r = s->find(slot_, generation_);
  // `find` already drops dead records; `isLive` adds the case of a watched target that has gone
  // before a step noticed it.
  return r && Tweens::isLive(*r.record, *r.link);
}

void TweenHandle::kill() {
  if (Tweens* s = system()) s->killSlot(slot_, generation_);
}

void TweenHandle::complete() {
  if (Tweens* s = system()) s->completeSlot(slot_, generation_);
}

TweenHandle& TweenHandle::ease(Ease curve) {
  Tweens* s = system();
  if (!s) return *this;
  if (Tweens::Ref r = s->find(slot_, generation_)) r.record->ease = curve;
  return *this;
}

TweenHandle& TweenHandle::speedBased(bool on) {
  Tweens* s = system();
  if (!s) return *this;
  Tweens::Ref r = s->find(slot_, generation_);
  // After the start `duration` already holds seconds, so the flag must not change any more.
  if (r && !r.record->started) r.record->speedBased = on;
  return *this;
}

TweenHandle& TweenHandle::onComplete(std::function<void()> callback) {
  Tweens* s = system();
  if (!s) return *this;
  Tweens::Ref r = s->find(slot_, generation_);
  if (!r) return *this;
  r.calls->onComplete = std::move(callback);
  // The step tests this flag rather than the function, so passing an empty callback switches the
  // call off.
  r.record->hasComplete = static_cast<bool>(r.calls->onComplete);
  return *this;
}

TweenHandle& TweenHandle::onUpdate(std::function<void()> callback) {
  Tweens* s = system();
  if (!s) return *this;
  Tweens::Ref r = s->find(slot_, generation_);
  if (!r) return *this;
  r.calls->onUpdate = std::move(callback);
  r.record->hasUpdate = static_cast<bool>(r.calls->onUpdate);
  return *this;
}

TweenHandle& TweenHandle::target(const TweenTarget& target) {
  Tweens* s = system();
  if (!s) return *this;
  Tweens::Ref r = s->find(slot_, generation_);
  if (!r) return *this;
  r.link->key = target.id();
  if (r.record->object) return *this;  // a transform tween stays watched on its own object
  r.link->life = target.life();
  r.record->watched = target.watched();
  return *this;
}

}  // namespace engine
