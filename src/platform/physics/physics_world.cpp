#include "platform/physics/physics_world.h"

#include <algorithm>
#include <cassert>
#include <cmath>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

namespace engine {

PhysicsWorld::PhysicsWorld(World& world) : WorldSystem(world), layers_(LayerSettings::project()) {}

PhysicsWorld::~PhysicsWorld() {
  for (Slot& s : slots_)
    if (s.collider) {
      s.collider->physics_ = nullptr;
      s.collider->slot_ = -1;
    }
}

void PhysicsWorld::runStage(FrameStage stage, float dt) {
  if (stage == FrameStage::Contacts) step(dt);
}

void PhysicsWorld::onComponentAdded(GameObject& object) {
  forEachSlotOf(object, [this](int at) {
    slots_[static_cast<std::size_t>(at)].unheardStay = false;
    wake(at);
  });
}

void PhysicsWorld::onObjectDestroyMarked(GameObject& object) {
  forEachSlotOf(object, [this](int at) {
    slots_[static_cast<std::size_t>(at)].destroyed = true;
    wake(at);
  });
}

void PhysicsWorld::setLayerSettings(const LayerSettings& settings) {
  layers_ = settings;
  for (std::size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].collider && slots_[i].joined) markDirty(static_cast<int>(i));
}

// ---------------------------------------------------------------- membership

void PhysicsWorld::add(Collider& c) {
  assert(!c.physics_ && "a collider registers once while it is enabled");
  int slot;
  if (!freeSlots_.empty()) {
    slot = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    slot = static_cast<int>(slots_.size());
    slots_.emplace_back();
  }
  Slot& s = slots_[static_cast<std::size_t>(slot)];
  s = Slot{};
  s.collider = &c;
  s.object = &c.gameObject();
  s.destroyed = s.object->isDestroyed();
  s.serial = nextSerial_++;
  assert(nextSerial_ != 0 && "collider join counter ran out");
  s.nextOnObject = objectSlots_.find(s.object);  // the newest collider heads the object's list
  objectSlots_.set(s.object, slot);
  c.physics_ = this;
  c.slot_ = slot;
  joining_.emplace_back(slot, s.serial);
  ++liveCount_;
}

void PhysicsWorld::remove(Collider& c) {
  int slot = c.slot_;
  assert(slot >= 0 && c.physics_ == this);
  Slot& s = slots_[static_cast<std::size_t>(slot)];
  int head = objectSlots_.find(s.object);
  if (head >= 0) {
    if (head == slot) {
      if (s.nextOnObject >= 0)
        objectSlots_.set(s.object, s.nextOnObject);
      else
        objectSlots_.erase(s.object);
    } else {
      for (int at = head; at >= 0; at = slots_[static_cast<std::size_t>(at)].nextOnObject) {
        Slot& prev = slots_[static_cast<std::size_t>(at)];
        if (prev.nextOnObject == slot) {
          prev.nextOnObject = s.nextOnObject;
          break;
        }
      }
    }
  }
  if (s.joined) sweep_.remove(slot);
  wake(slot);
  s = Slot{};
  freeSlots_.push_back(slot);
  c.physics_ = nullptr;
  c.slot_ = -1;
  --liveCount_;
}

void PhysicsWorld::shapeChanged(Collider& c) {
  if (c.slot_ >= 0 && slots_[static_cast<std::size_t>(c.slot_)].joined) markDirty(c.slot_);
}

void PhysicsWorld::markDirty(int slot) {
  Slot& s = slots_[static_cast<std::size_t>(slot)];
  wake(slot);
  if (s.dirty) return;
  s.dirty = true;
  dirty_.push_back(slot);
}

// ---------------------------------------------------------------- volumes

void PhysicsWorld::syncChanges() {
  world().takeChangedObjects(changed_);
  if (!objectSlots_.empty()) {
    auto mark = [this](const GameObject& g) {
      forEachSlotOf(g, [this](int at) {
        if (slots_[static_cast<std::size_t>(at)].joined) markDirty(at);
      });
    };
    for (GameObject* o : changed_) {
      if (o->children().empty()) {  // the usual case: a bullet, a pickup
        if (o->activeInHierarchy()) mark(*o);
        continue;
      }
      o->visitDepthFirst(false, [&](GameObject& g) {
        mark(g);
        return true;
      });
    }
  }
  for (int slot : dirty_) {
    const Slot& s = slots_[static_cast<std::size_t>(slot)];
    if (s.collider && s.dirty) refresh(slot);
  }
  dirty_.clear();
}

void PhysicsWorld::refresh(int slot) {
  Slot& s = slots_[static_cast<std::size_t>(slot)];
  s.dirty = false;
  s.shape = s.collider->worldShape();
  s.layer = s.object->layer();
  sweep_.move(slot, s.shape.bounds);
}

void PhysicsWorld::joinPending() {
  for (auto [slot, serial] : joining_) {
    if (!holds(slot, serial)) continue;
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    s.joined = true;
    s.dirty = false;
    s.shape = s.collider->worldShape();
    s.layer = s.object->layer();
    sweep_.add(slot, s.shape.bounds);
  }
  joining_.clear();
}

// ---------------------------------------------------------------- the pass

PhysicsWorld::Pair PhysicsWorld::makePair(int s, int t) const {
  std::uint32_t ss = slots_[static_cast<std::size_t>(s)].serial;
  std::uint32_t ts = slots_[static_cast<std::size_t>(t)].serial;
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

bool PhysicsWorld::stillResting(const Pair& p) const {
  if (!holds(p.a, p.serialA) || !holds(p.b, p.serialB)) return false;
  if (sweep_.isMoving(p.a) || sweep_.isMoving(p.b)) return false;
  const Slot& a = slots_[static_cast<std::size_t>(p.a)];
  const Slot& b = slots_[static_cast<std::size_t>(p.b)];
  return layers_.collides(a.layer, b.layer) && !a.destroyed && !b.destroyed;
}

bool PhysicsWorld::canRest(const Pair& p) const {
  if (!stillResting(p)) return false;
  const Slot& a = slots_[static_cast<std::size_t>(p.a)];
  const Slot& b = slots_[static_cast<std::size_t>(p.b)];
  return a.unheardStay && b.unheardStay && !a.dirty && !b.dirty;
}

void PhysicsWorld::quieten() {
  std::size_t kept = 0;
  for (const Pair& p : contacts_) {
    if (canRest(p)) {
      quiet_.push_back(p);
      ++slots_[static_cast<std::size_t>(p.a)].quietPairs;
      ++slots_[static_cast<std::size_t>(p.b)].quietPairs;
    } else {
      contacts_[kept++] = p;
    }
  }
  contacts_.resize(kept);
}

void PhysicsWorld::wake(int slot) {
  if (slots_[static_cast<std::size_t>(slot)].quietPairs == 0) return;
  std::size_t kept = 0;
  for (const Pair& p : quiet_) {
    if (p.a == slot || p.b == slot) {
      woken_.push_back(p);
      --slots_[static_cast<std::size_t>(p.a)].quietPairs;
      --slots_[static_cast<std::size_t>(p.b)].quietPairs;
    } else {
      quiet_[kept++] = p;
    }
  }
  quiet_.resize(kept);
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
    __builtin_prefetch(&slots_[static_cast<std::size_t>(s)]);
    __builtin_prefetch(&slots_[static_cast<std::size_t>(t)]);
  }
  for (auto [s, t] : candidates_) {
    const Slot& a = slots_[static_cast<std::size_t>(s)];
    const Slot& b = slots_[static_cast<std::size_t>(t)];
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
    __builtin_prefetch(slots_[static_cast<std::size_t>(p.a)].object);
    __builtin_prefetch(slots_[static_cast<std::size_t>(p.b)].object);
  });
  each([this](const Pair& p) {
    __builtin_prefetch(slots_[static_cast<std::size_t>(p.a)].object->components().data());
    __builtin_prefetch(slots_[static_cast<std::size_t>(p.b)].object->components().data());
  });
  each([this](const Pair& p) {
    for (int side : {p.a, p.b})
      for (const auto& c : slots_[static_cast<std::size_t>(side)].object->components()) __builtin_prefetch(c.get());
  });
}

void PhysicsWorld::dispatch(float dt) {
  // A resting pair that neither side hears stays in contact without a call.
  std::erase_if(stays_, [this](std::size_t index) {
    const Pair& p = next_[index];
    return slots_[static_cast<std::size_t>(p.a)].unheardStay && slots_[static_cast<std::size_t>(p.b)].unheardStay;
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
  if (!pairValid(p, call != Call::Exit)) return;  // the other side's handlers may have ended it
  int self = aSide ? p.a : p.b;
  int other = aSide ? p.b : p.a;
  Slot& slot = slots_[static_cast<std::size_t>(self)];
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
    Collider& otherCollider = *slots_[static_cast<std::size_t>(other)].collider;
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
    slots_[static_cast<std::size_t>(self)].unheardStay = true;
}

std::vector<std::pair<Collider*, Collider*>> PhysicsWorld::contacts() const {
  std::vector<Pair> all;
  for (const std::vector<Pair>* list : {&contacts_, &quiet_, &woken_})
    for (const Pair& p : *list)
      if (holds(p.a, p.serialA) && holds(p.b, p.serialB)) all.push_back(p);
  std::sort(all.begin(), all.end(), [](const Pair& x, const Pair& y) { return x.key < y.key; });
  std::vector<std::pair<Collider*, Collider*>> out;
  for (const Pair& p : all)
    out.emplace_back(slots_[static_cast<std::size_t>(p.a)].collider, slots_[static_cast<std::size_t>(p.b)].collider);
  return out;
}

// ---------------------------------------------------------------- ray casts

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance, LayerMask mask) {
  float length = direction.length();
  if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
  if (!std::isfinite(origin.x) || !std::isfinite(origin.y) || !std::isfinite(origin.z)) return std::nullopt;
  if (std::isnan(maxDistance) || maxDistance < 0) return std::nullopt;
  Vec3 d = direction / length;
  syncChanges();

  float zEnd = d.z == 0.0f ? origin.z : origin.z + d.z * maxDistance;
  float zMin = std::min(origin.z, zEnd);
  float zMax = std::max(origin.z, zEnd);

  int bestSlot = -1;
  float bestDistance = 0;
  std::uint32_t bestSerial = 0;
  auto consider = [&](int slot, const WorldShape& shape) {
    const Slot& s = slots_[static_cast<std::size_t>(slot)];
    if (!s.collider || s.object->isDestroyed() || !mask.contains(s.object->layer())) return;
    std::optional<float> t = raycastShape(shape, origin, d, maxDistance);
    if (!t) return;
    if (bestSlot < 0 || *t < bestDistance || (*t == bestDistance && s.serial < bestSerial)) {
      bestSlot = slot;
      bestDistance = *t;
      bestSerial = s.serial;
    }
  };
  sweep_.forEachInZRange(zMin, zMax, [&](int slot) { consider(slot, slots_[static_cast<std::size_t>(slot)].shape); });
  for (auto [slot, serial] : joining_)
    if (holds(slot, serial)) consider(slot, slots_[static_cast<std::size_t>(slot)].collider->worldShape());
  if (bestSlot < 0) return std::nullopt;

  const Slot& s = slots_[static_cast<std::size_t>(bestSlot)];
  RaycastHit hit;
  hit.point = origin + d * bestDistance;
  hit.distance = bestDistance;
  hit.collider = s.collider;
  hit.gameObject = s.object;
  hit.layer = s.object->layer();
  return hit;
}

}  // namespace engine
