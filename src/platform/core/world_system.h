#pragma once
// An engine system owned by the world (contacts, tweens, widgets, ...). The world calls it at its
// fixed place in the frame and tells it about objects that go away.

namespace engine {

class GameObject;
class World;

// The places in a frame where systems run, in frame order.
enum class FrameStage {
  AfterInput,     // after the input poll: widget hover / press / click
  Contacts,       // the trigger pass
  Routines,       // after the per-frame steps: routines whose wait is over resume
  Tweens,         // tweens advance
  EndOfFrame,     // after destruction
};

class WorldSystem {
 public:
  explicit WorldSystem(World& world) : world_(world) {}
  virtual ~WorldSystem() = default;
  WorldSystem(const WorldSystem&) = delete;
  WorldSystem& operator=(const WorldSystem&) = delete;

  virtual void runStage(FrameStage stage, float dt) { (void)stage; (void)dt; }
  // The object is about to be removed (its components' destroy steps have run).
  virtual void onObjectRemoved(GameObject& object) { (void)object; }
  // The object was marked for removal at the end of the frame (isDestroyed() turned true).
  virtual void onObjectDestroyMarked(GameObject& object) { (void)object; }
  // A component was added to an object that is already in the world (not while building).
  virtual void onComponentAdded(GameObject& object) { (void)object; }

  World& world() const { return world_; }

 private:
  World& world_;
};

}  // namespace engine
