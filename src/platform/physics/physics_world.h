#pragma once
// The world's trigger contacts and ray casts (world.system<PhysicsWorld>()).
//
// Once a frame, at FrameStage::Contacts, one pass with the frame's elapsed time: every pair of
// overlapping colliders whose layers touch is found, compared with the pairs in contact after the
// last pass, and the components of both objects are told, in this fixed order: all enters, then
// all stays (with the elapsed time), then all exits; within each group pairs go in the order in
// which their colliders joined, and the earlier collider's object is told first. The enabled
// components of the collider's own object are told (not those of its parents), each with the
// other collider. Everything is computed before the first handler runs.
//
// While handlers run: a layer change, deactivation, disabling or destruction applies at once to
// every later call of the pass (a bullet moved to layer 0 by the first gate it touched is not
// seen by a second gate). A collider enabled meanwhile joins at the next pass.
//
// Leaving: a collider that is disabled, deactivated or destroyed leaves its contacts without an
// exit call, on either side (destruction counts from the moment the object is marked). A pair
// that stops touching because the colliders moved apart or because a layer changed gets its exit
// at the next pass, provided both colliders are still there.
//
// Files: physics_world.cpp the slot table (membership, volumes), physics_world_contacts.cpp the
// pass and its calls, physics_world_resting.cpp the resting-pair set, physics_world_raycast.cpp.
#include <cstdint>
#include <limits>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/world_system.h"
#include "platform/physics/collider.h"
#include "platform/physics/layer_mask.h"
#include "platform/physics/layer_settings.h"
#include "platform/physics/object_slot_map.h"
#include "platform/physics/raycast_hit.h"
#include "platform/physics/world_shape.h"
#include "platform/physics/z_sweep.h"

namespace engine {

class Collider;

class PhysicsWorld : public WorldSystem {
 public:
  explicit PhysicsWorld(World& world);
  ~PhysicsWorld() override;

  void runStage(FrameStage stage, float dt) override;
  void onComponentAdded(GameObject& object) override;
  void onObjectDestroyMarked(GameObject& object) override;
  void onObjectRemoved(GameObject& object) override;
  // One contact pass with `dt` seconds of game time (the world calls it once a frame).
  void step(float dt);

  // The nearest collider that a straight ray from `origin` along `direction` enters within
  // `maxDistance` (infinity for no limit), among active, enabled colliders whose object's layer is
  // in `mask`. A ray that starts inside a volume does not hit that volume. Ties go to the collider
  // that joined first.
  std::optional<RaycastHit> raycast(Vec3 origin, Vec3 direction,
                                    float maxDistance = std::numeric_limits<float>::infinity(),
                                    LayerMask mask = LayerMask::everything());

  // The layer matrix in use; a new world takes the project's settings.
  const LayerSettings& layerSettings() const { return layers_; }
  void setLayerSettings(const LayerSettings& settings);
  bool layersTouch(int a, int b) const { return layers_.collides(a, b); }

  // Colliders taking part (joined or waiting for the next pass).
  std::size_t colliderCount() const { return liveCount_; }
  // Pairs in contact after the last pass, in dispatch order.
  std::vector<std::pair<Collider*, Collider*>> contacts() const;

 private:
  friend class Collider;
  struct Slot {
    Collider* collider = nullptr;   // null: free
    GameObject* object = nullptr;
    std::uint32_t serial = 0;       // join order; 0 for a free slot
    int layer = 0;                  // the object's layer when the volume was last refreshed
    WorldShape shape;
    int nextOnObject = -1;          // another collider of the same object
    bool joined = false;            // false until the first pass after it was enabled
    bool dirty = false;             // volume or layer to refresh
    // No component of the object has a stay step (known after its first stay call; cleared when
    // a component is added). Most resting pairs are heard by nobody and then cost no object read.
    bool unheardStay = false;
    bool destroyed = false;         // the object's isDestroyed(), kept here so resting pairs read no object
    int quietPairs = 0;             // its pairs in quiet_
  };
  struct Pair {
    std::uint64_t key;              // earlier serial in the high half: sorting gives dispatch order
    int a, b;                       // slots, a joined first
    std::uint32_t serialA, serialB;
  };
  enum class Call : unsigned char { Enter, Stay, Exit };

  // The slot table's one accessor: slots are ints so that -1 can mean none.
  Slot& slotAt(int at) { return slots_[static_cast<std::size_t>(at)]; }
  const Slot& slotAt(int at) const { return slots_[static_cast<std::size_t>(at)]; }

  void add(Collider& c);
  void remove(Collider& c);
  void shapeChanged(Collider& c);

  void syncChanges();
  void markDirty(int slot);
  // The slot's volume and layer read again (inline: every moved collider comes here each pass).
  void refresh(int slot) {
    Slot& s = slotAt(slot);
    s.dirty = false;
    s.shape = s.collider->worldShape();
    s.layer = s.object->layer();
    sweep_.move(slot, s.shape.bounds);
  }
  // The slots of the colliders on the object and its active descendants, in depth-first order
  // (the order a walk of the subtree would mark them), kept until the object's tree stamp changes.
  const std::vector<int>& subtreeSlotsOf(const GameObject& object);
  void joinPending();
  void computeContacts();
  void prefetchReceivers();
  void dispatch(float dt);
  // Calls fn(slot) for each slot of the object's colliders.
  template <class Fn>
  void forEachSlotOf(const GameObject& object, Fn&& fn) {
    if (objectSlots_.empty()) return;
    for (int at = objectSlots_.find(&object); at >= 0; at = slotAt(at).nextOnObject) fn(at);
  }
  // Whether the slot still holds the collider that joined with `serial`.
  bool holds(int slot, std::uint32_t serial) const {
    const Slot& s = slotAt(slot);
    return s.serial == serial && s.collider != nullptr;
  }
  // Whether a pair may still be told: both colliders there, neither object destroyed, and (for
  // enter and stay) their objects' layers touch now.
  bool pairValid(const Pair& p, bool needLayers) const {
    if (!holds(p.a, p.serialA) || !holds(p.b, p.serialB)) return false;
    const GameObject* a = slotAt(p.a).object;
    const GameObject* b = slotAt(p.b).object;
    if (a->isDestroyed() || b->isDestroyed()) return false;
    return !needLayers || layers_.collides(a->layer(), b->layer());
  }
  void tell(Call call, const Pair& p, bool aSide, float dt);
  // A pair of the last pass that is still in contact without a test: both colliders there and
  // resting, neither object destroyed, their layers still touching.
  // (Inline, as is wake's first test: the pass asks them for every pair.)
  bool stillResting(const Pair& p) const {
    if (!holds(p.a, p.serialA) || !holds(p.b, p.serialB)) return false;
    if (sweep_.isMoving(p.a) || sweep_.isMoving(p.b)) return false;
    const Slot& a = slotAt(p.a);
    const Slot& b = slotAt(p.b);
    return layers_.collides(a.layer, b.layer) && !a.destroyed && !b.destroyed;
  }
  // And nobody hears it: it may leave the pass for quiet_.
  bool canRest(const Pair& p) const {
    if (!stillResting(p)) return false;
    const Slot& a = slotAt(p.a);
    const Slot& b = slotAt(p.b);
    return a.unheardStay && b.unheardStay && !a.dirty && !b.dirty;
  }
  void quieten();     // after a pass: resting pairs nobody hears leave contacts_ for quiet_
  // Its quiet pairs go back to be checked by the next pass.
  void wake(int slot) {
    if (slotAt(slot).quietPairs != 0) wakePairsOf(slot);
  }
  void wakePairsOf(int slot);
  Pair makePair(int s, int t) const;

  LayerSettings layers_;
  std::vector<Slot> slots_;
  std::vector<int> freeSlots_;
  std::uint32_t nextSerial_ = 1;
  std::size_t liveCount_ = 0;
  ObjectSlotMap objectSlots_;                               // first slot of each object's colliders
  std::vector<std::pair<int, std::uint32_t>> joining_;    // enabled since the last pass
  std::vector<int> dirty_;
  std::vector<GameObject*> changed_;                        // scratch for the world's change list
  // subtreeSlotsOf's lists, each good while its object's tree stamp is the one kept with it.
  struct SubtreeSlots {
    std::uint64_t stamp = 0;
    std::vector<int> slots;
  };
  std::unordered_map<const GameObject*, SubtreeSlots> subtreeSlots_;
  ZSweep sweep_;

  std::vector<Pair> contacts_;   // in contact after the last pass, sorted by key (quiet_ apart)
  // Pairs of two resting volumes that nobody hears: they stay in contact without being looked at
  // each pass, until one of their volumes changes (moves, changes layer, is destroyed or removed,
  // or its object gets a component); then they go to woken_ and back into the next pass.
  std::vector<Pair> quiet_;
  std::vector<Pair> woken_;
  std::vector<Pair> next_;       // this pass, sorted by key
  std::vector<Pair> fresh_;      // scratch
  std::vector<std::pair<int, int>> candidates_;
  std::vector<std::size_t> enters_;  // indices in next_
  std::vector<std::size_t> stays_;   // indices in next_
  std::vector<Pair> exits_;
  std::vector<char> dropped_;    // per next_ entry: its enter never reached a handler
  bool dispatching_ = false;
};

}  // namespace engine
