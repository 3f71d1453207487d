// The resting-pair set: pairs of two resting volumes that nobody hears leave the pass until one
// of their volumes changes.
#include "platform/physics/physics_world.h"

namespace engine {

bool PhysicsWorld::stillResting(const Pair& p) const {
  if (!holds(p.a, p.serialA) || !holds(p.b, p.serialB)) return false;
  if (sweep_.isMoving(p.a) || sweep_.isMoving(p.b)) return false;
  const Slot& a = slotAt(p.a);
  const Slot& b = slotAt(p.b);
  return layers_.collides(a.layer, b.layer) && !a.destroyed && !b.destroyed;
}

bool PhysicsWorld::canRest(const Pair& p) const {
  if (!stillResting(p)) return false;
  const Slot& a = slotAt(p.a);
  const Slot& b = slotAt(p.b);
  return a.unheardStay && b.unheardStay && !a.dirty && !b.dirty;
}

void PhysicsWorld::quieten() {
  std::size_t kept = 0;
  for (const Pair& p : contacts_) {
    if (canRest(p)) {
      quiet_.push_back(p);
      ++slotAt(p.a).quietPairs;
      ++slotAt(p.b).quietPairs;
    } else {
      contacts_[kept++] = p;
    }
  }
  contacts_.resize(kept);
}

void PhysicsWorld::wake(int slot) {
  if (slotAt(slot).quietPairs == 0) return;
  std::size_t kept = 0;
  for (const Pair& p : quiet_) {
    if (p.a == slot || p.b == slot) {
      woken_.push_back(p);
      --slotAt(p.a).quietPairs;
      --slotAt(p.b).quietPairs;
    } else {
      quiet_[kept++] = p;
    }
  }
  quiet_.resize(kept);
}

}  // namespace engine
