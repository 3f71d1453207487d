// The contact pass: the pairs of this pass against the last, and the calls to the handlers.
#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cassert>

#include "platform/core/game_object.h"
#include "platform/physics/collider.h"

namespace engine {


PhysicsWorld::Pair PhysicsWorld::makePair(int s, int t) const {
  std::uint32_t ss = slotAt(s).serial;
  std::uint32_t ts = slotAt(t).serial;
  if (ts < ss) {
    std::swap(s, t);
    std::swap(ss, ts);
  }
  return {(static_cast<std::uint64_t>(ss) << 32) | ts, s, t, ss, ts};
}

void PhysicsWorld::step(float dt) {
  assert(!dispatching_ && "a contact handler cannot start another contact pass");
  if (dispatching_) return;
  syncChanges();
  joinPending();
  computeContacts();
  dispatch(dt);
  std::size_t kept = 0;
  for (std::size_t i = 0; i < next_.size(); ++i)
    if (!dropped_[i]) next_[kept++] = next_[i];
  next_.resize(kept);
  contacts_.swap(next_);
  quieten();
}

void PhysicsWorld::computeContacts() {
  if (!woken_.empty()) {  // back from quiet_: checked like every pair of the last pass
    std::sort(woken_.begin(), woken_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
    const auto middle = static_cast<std::ptrdiff_t>(contacts_.size());
    contacts_.insert(contacts_.end(), woken_.begin(), woken_.end());
    std::inplace_merge(contacts_.begin(), contacts_.begin() + middle, contacts_.end(),
                       [](const Pair& x, const Pair& y) { return x.key < y.key; });
    woken_.clear();
  }
  candidates_.clear();
  sweep_.findPairs(candidates_);
  fresh_.clear();
  for (auto [s, t] : candidates_) {  // resting partners are scattered: let their loads overlap
    __builtin_prefetch(&slotAt(s));
    __builtin_prefetch(&slotAt(t));
  }
  for (auto [s, t] : candidates_) {
    const Slot& a = slotAt(s);
    const Slot& b = slotAt(t);
    if (!layers_.collides(a.layer, b.layer) || !shapesOverlap(a.shape, b.shape)) continue;
    if (a.destroyed || b.destroyed) continue;
    fresh_.push_back(makePair(s, t));
  }
  std::sort(fresh_.begin(), fresh_.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });

  // Pairs of two resting volumes keep their state: neither moved nor changed layer since.
  next_.clear();
  auto f = fresh_.begin();
  for (const Pair& p : contacts_) {
    if (!stillResting(p)) continue;
    while (f != fresh_.end() && f->key < p.key) next_.push_back(*f++);
    next_.push_back(p);
  }
  next_.insert(next_.end(), f, fresh_.end());
  sweep_.settle();

  // Enter: new in next_; stay: in both; exit: only in the last pass's list.
  enters_.clear();
  stays_.clear();
  exits_.clear();
  std::size_t i = 0;
  std::size_t j = 0;
  while (i < next_.size() || j < contacts_.size()) {
    if (j == contacts_.size() || (i < next_.size() && next_[i].key < contacts_[j].key)) {
      enters_.push_back(i++);
    } else if (i == next_.size() || contacts_[j].key < next_[i].key) {
      const Pair& p = contacts_[j++];
      if (holds(p.a, p.serialA) && holds(p.b, p.serialB)) exits_.push_back(p);
    } else {
      stays_.push_back(i++);
      ++j;
    }
  }
  dropped_.assign(next_.size(), 0);
}

void PhysicsWorld::prefetchReceivers() {
  // Each call reads the object, its component list and its components; objects of resting
  // volumes are cold. Ask for each level of all of them before the first call reads any.
  auto each = [this](auto&& fn) {
    for (std::size_t index : enters_) fn(next_[index]);
    for (std::size_t index : stays_) fn(next_[index]);
    for (const Pair& p : exits_) fn(p);
  };
  each([this](const Pair& p) {
    __builtin_prefetch(slotAt(p.a).object);
    __builtin_prefetch(slotAt(p.b).object);
  });
  each([this](const Pair& p) {
    __builtin_prefetch(slotAt(p.a).object->components().data());
    __builtin_prefetch(slotAt(p.b).object->components().data());
  });
  each([this](const Pair& p) {
    for (int side : {p.a, p.b})
      for (const auto& c : slotAt(side).object->components()) __builtin_prefetch(c.get());
  });
}

void PhysicsWorld::dispatch(float dt) {
  // A resting pair that neither side hears stays in contact without a call.
  std::erase_if(stays_, [this](std::size_t index) {
    const Pair& p = next_[index];
    return slotAt(p.a).unheardStay && slotAt(p.b).unheardStay;
  });
  if (enters_.size() + stays_.size() + exits_.size() > 4) prefetchReceivers();
  dispatching_ = true;
  for (std::size_t index : enters_) {
    const Pair p = next_[index];
    if (!pairValid(p, true)) {
      dropped_[index] = 1;  // never told: not in contact
      continue;
    }
    tell(Call::Enter, p, true, dt);
    tell(Call::Enter, p, false, dt);
  }
  for (std::size_t index : stays_) {
    const Pair p = next_[index];
    if (!pairValid(p, true)) continue;  // stays in contact: its exit comes when it ends
    tell(Call::Stay, p, true, dt);
    tell(Call::Stay, p, false, dt);
  }
  for (std::size_t k = 0; k < exits_.size(); ++k) {
    const Pair p = exits_[k];
    if (!pairValid(p, false)) continue;
    tell(Call::Exit, p, true, dt);
    tell(Call::Exit, p, false, dt);
  }
  dispatching_ = false;
}

void PhysicsWorld::tell(Call call, const Pair& p, bool aSide, float dt) {
  // The first side is told right after dispatch checked the pair; the other side's handlers may
  // have ended it since.
  if (!aSide && !pairValid(p, call != Call::Exit)) return;
  int self = aSide ? p.a : p.b;
  int other = aSide ? p.b : p.a;
  Slot& slot = slotAt(self);
  GameObject* object = slot.object;
  const Collider* own = slot.collider;
  const std::size_t n = object->components().size();
  if (call == Call::Stay && slot.unheardStay) return;
  bool ran = false;
  bool heard = false;  // some component may want stay steps
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = object->components()[i].get();
    if (c == own) continue;  // a collider's own handlers do nothing
    if (call == Call::Stay && !c->hearsStay_) continue;  // its type has no stay step
    if (!c->isActiveAndEnabled()) {
      heard = true;
      continue;
    }
    // Handlers run in between: anything they changed counts for the next call already.
    if (ran && !pairValid(p, call != Call::Exit)) return;
    ran = true;
    Collider& otherCollider = *slotAt(other).collider;
    switch (call) {
      case Call::Enter:
        c->onTriggerEnter(otherCollider);
        break;
      case Call::Stay:
        c->onTriggerStay(otherCollider, dt);
        heard = heard || c->hearsStay_;
        break;
      case Call::Exit:
        c->onTriggerExit(otherCollider);
        break;
    }
  }
  // Handlers may have added components: they count from the next call on.
  if (call == Call::Stay && !heard && object->components().size() == n)
    slotAt(self).unheardStay = true;
}

std::vector<std::pair<Collider*, Collider*>> PhysicsWorld::contacts() const {
  std::vector<Pair> all;
  for (const std::vector<Pair>* list : {&contacts_, &quiet_, &woken_})
    for (const Pair& p : *list)
      if (holds(p.a, p.serialA) && holds(p.b, p.serialB)) all.push_back(p);
  std::sort(all.begin(), all.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
  std::vector<std::pair<Collider*, Collider*>> out;
  for (const Pair& p : all)
    out.emplace_back(slotAt(p.a).collider, slotAt(p.b).collider);
  return out;
}

}  // namespace engine
