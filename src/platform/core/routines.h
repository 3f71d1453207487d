#pragma once
// The world's running routines: started by components, resumed once a frame after the per-frame
// steps (FrameStage::Routines), stopped with their owner's object going inactive or away.
#include <cstddef>
#include <memory>
#include <vector>

#include "platform/core/routine.h"
#include "platform/core/world_system.h"

namespace engine {

class Component;

class Routines : public WorldSystem {
 public:
  explicit Routines(World& world) : WorldSystem(world) {}
  ~Routines() override;

  // Runs the body at once up to its first wait; 0 when it finished there or its owner's object is
  // not active (then it never runs).
  RoutineHandle start(Component& owner, Routine routine);
  // A routine stopped while it runs is destroyed when it next suspends.
  void stop(RoutineHandle handle);
  void stopAllOf(const Component& owner);
  // Stops the routines of owners swept out of the world and forgets every stopped one.
  void dropRemovedOwners();
  // Destroys every routine (the world's teardown, before its systems go).
  void stopAll();
  std::size_t count() const { return running_.size(); }

  void runStage(FrameStage stage, float dt) override;

 private:
  struct Running {
    RoutineHandle id;
    Component* owner;
    std::weak_ptr<Component> ownerAlive;
    Routine::Handle coro;
  };
  // Resumes one routine; false when it has finished (or was stopped while running).
  bool resume(Running& r);
  void resumeDue();

  std::vector<Running> running_;
  RoutineHandle nextId_ = 1;
};

}  // namespace engine
