// The resting-pair set: pairs of two resting volumes that nobody hears leave the pass until one
// of their volumes changes.
#include "platform/physics/physics_world.h"

namespace engine {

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

void PhysicsWorld::wakePairsOf(int slot) {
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
