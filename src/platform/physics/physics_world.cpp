// The collider slot table: colliders joining and leaving, and their volumes kept up to date.
#include "platform/physics/physics_world.h"

#include <cassert>

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/collider.h"

namespace engine {

PhysicsWorld::PhysicsWorld(World& world) : WorldSystem(world), layers_(LayerSettings::project()) {}

// Colliders still registered are detached, so none keeps a pointer to a destroyed physics world.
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
    // The new component may have a stay step, so the next pass has to find out again whether
    // anybody hears one.
    slotAt(at).unheardStay = false;
    wake(at);
  });
}

void PhysicsWorld::onObjectDestroyMarked(GameObject& object) {
  forEachSlotOf(object, [this](int at) {
    slotAt(at).destroyed = true;
    // Quiet pairs are not looked at by a pass. Waking them lets the next one drop the pairs of the
    // destroyed object.
    wake(at);
  });
}

void PhysicsWorld::setLayerSettings(const LayerSettings& settings) {
  layers_ = settings;
  // Marking a slot dirty also wakes its quiet pairs, which would otherwise not be checked against
  // the new matrix. Colliders still waiting to join need nothing, having no contacts yet.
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
  Slot& s = slotAt(slot);
  s = Slot{};
  s.collider = &c;
  s.object = &c.gameObject();
  s.destroyed = s.object->isDestroyed();
  // The serial gives the join order and also tells this collider from earlier users of the same
  // slot: a pair or joining entry with an older serial fails holds().
  s.serial = nextSerial_++;
  assert(nextSerial_ != 0 && "collider join counter ran out");
  s.nextOnObject = objectSlots_.find(s.object);  // the newest collider heads the object's list
  objectSlots_.set(s.object, slot);
  c.physics_ = this;
  c.slot_ = slot;
  joining_.emplace_back(slot, s.serial);
  ++liveCount_;
  s.object->noteTreeChanged();
}

void PhysicsWorld::remove(Collider& c) {
  int slot = c.slot_;
  assert(slot >= 0 && c.physics_ == this);
  Slot& s = slotAt(slot);
  int head = objectSlots_.find(s.object);
  if (head >= 0) {
    if (head == slot) {
      if (s.nextOnObject >= 0)
        objectSlots_.set(s.object, s.nextOnObject);
      else
        objectSlots_.erase(s.object);
    } else {
      // The list is singly linked, so the predecessor has to be found from the head. With 7 -> 4
      // -> 2, removing 4 links 7 to 2.
      for (int at = head; at >= 0; at = slotAt(at).nextOnObject) {
        Slot& prev = slotAt(at);
        if (prev.nextOnObject == slot) {
          prev.nextOnObject = s.nextOnObject;
          break;
        }
      }
    }
  }
  if (s.joined) sweep_.remove(slot);
  // This must come before the slot is reset, because wake reads quietPairs, which the reset sets
  // to 0.
  wake(slot);
  s.object->noteTreeChanged();
  // Pairs that still name this slot now fail holds(), which is why its contacts end without an
  // exit call.
  s = Slot{};
  freeSlots_.push_back(slot);
  c.physics_ = nullptr;
  c.slot_ = -1;
  --liveCount_;
}

void PhysicsWorld::shapeChanged(Collider& c) {
  // A collider that has not joined yet is skipped, since joinPending reads its volume anyway.
  if (c.slot_ >= 0 && slotAt(c.slot_).joined) markDirty(c.slot_);
}

void PhysicsWorld::markDirty(int slot) {
  Slot& s = slotAt(slot);
  wake(slot);
  // The flag keeps a slot from being queued twice before the next sync.
  if (s.dirty) return;
  s.dirty = true;
  dirty_.push_back(slot);
}

// ---------------------------------------------------------------- volumes

void PhysicsWorld::syncChanges() {
  world().takeChangedObjects(changed_);
  if (!objectSlots_.empty()) {
    for (GameObject* o : changed_) {
      if (o->children().empty()) {  // the usual case: a bullet, a pickup, refreshed at once
        if (!o->activeInHierarchy()) continue;
        forEachSlotOf(*o, [this](int at) {
          Slot& s = slotAt(at);
          if (!s.joined) return;
          wake(at);
          if (!s.dirty) refresh(at);  // a dirty one is refreshed below
        });
        continue;
      }
      for (int at : subtreeSlotsOf(*o))
        if (slotAt(at).joined) markDirty(at);
    }
  }
  for (int slot : dirty_) {
    const Slot& s = slotAt(slot);
    // The slot may have been freed or reused since it was queued. Both cases reset the dirty flag,
    // so such entries are passed over.
    if (s.collider && s.dirty) refresh(slot);
  }
  dirty_.clear();
}

const std::vector<int>& PhysicsWorld::subtreeSlotsOf(const GameObject& object) {
  SubtreeSlots& kept = subtreeSlots_[&object];  // a stamp of 0 is no object's: a new entry is read
  // Adding or removing a collider calls noteTreeChanged on its object, so a list with outdated
  // slots is not expected to keep a matching stamp.
  if (kept.stamp == object.treeStamp()) return kept.slots;
  kept.stamp = object.treeStamp();
  kept.slots.clear();
  object.visitDepthFirst(false, [&](const GameObject& g) {
    forEachSlotOf(g, [&](int at) { kept.slots.push_back(at); });
    return true;
  });
  return kept.slots;
}

void PhysicsWorld::onObjectRemoved(GameObject& object) {
  // Entries are keyed by address, and a later object may be given the same one.
  if (!subtreeSlots_.empty()) subtreeSlots_.erase(&object);
}

void PhysicsWorld::joinPending() {
  for (auto [slot, serial] : joining_) {
    // A collider disabled before its first pass leaves its entry behind, and the slot may by now
    // be free or hold another collider with its own entry.
    if (!holds(slot, serial)) continue;
    Slot& s = slotAt(slot);
    s.joined = true;
    s.dirty = false;
    s.shape = s.collider->worldShape();
    s.layer = s.object->layer();
    sweep_.add(slot, s.shape.bounds);
  }
  joining_.clear();
}

}  // namespace engine
