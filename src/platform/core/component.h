#pragma once
// Base of every behaviour attached to a scene object. The world drives its lifecycle:
// creation (awake) and enable at once when its object is created active, start before its first
// per-frame step, disable when it or its object is switched off, destroy when its object goes.
// Every hook is called from world.cpp (the contact hooks from platform/physics/physics_world.cpp).
#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace engine {

class Collider;
class GameObject;
class Transform;
class World;

// Where a component is in its life. Awake runs once (Created -> Awake); enabling and disabling
// move between Awake and Enabled before the start step and between Started and Disabled after it;
// the start step moves Enabled to Started (Awake to Disabled for one switched on while a template
// was being built, which is enabled later); Removed is final, no hook runs after it.
enum class Lifecycle : std::uint8_t {
  Created,   // attached; its object has not been active since, so awake has not run
  Awake,     // awake has run; not enabled, not started
  Enabled,   // onEnable has run (and onDisable not since); start is still to come
  Started,   // enabled and started: it takes per-frame steps
  Disabled,  // started once, now disabled
  Removed,   // its object has been swept out of the world
};

class Component : public std::enable_shared_from_this<Component> {
 public:
  Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  World& world() const;

  // The component's own switch; it acts only while also its object is active in the hierarchy.
  bool enabled() const { return enabled_; }
  void setEnabled(bool on);
  bool isActiveAndEnabled() const;
  bool hasStarted() const { return state_ == Lifecycle::Started || state_ == Lifecycle::Disabled; }
  Lifecycle lifecycle() const { return state_; }
  // The registered type name, or "" for a type that is not registered.
  std::string_view typeName() const;

  // Routines owned by this component: stopped when its object is deactivated or destroyed.
  // The body runs at once up to its first wait, as the caller expects of a started routine.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopAllRoutines();

  template <class T>
  Handle<T> handle() {
    return Handle<T>(std::static_pointer_cast<T>(shared_from_this()));
  }

 protected:
  // Lifecycle steps, called by the world only (world.cpp; contacts from the physics world).
  virtual void awake() {}
  virtual void onEnable() {}
  virtual void start() {}
  // The base step does nothing and tells the world so, which stops calling it for this component.
  virtual void update(float dt) {
    (void)dt;
    hasUpdate_ = false;
  }
  virtual void onDisable() {}
  virtual void onDestroy() {}
  virtual void onApplicationPause(bool paused) { (void)paused; }
  virtual void onApplicationQuit() {}
  // Trigger contacts, with the other volume; stay carries the contact step's elapsed time.
  virtual void onTriggerEnter(Collider& other) { (void)other; }
  // Like update, the empty base step tells the contact pass not to call it again for this component.
  virtual void onTriggerStay(Collider& other, float dt) {
    (void)other;
    (void)dt;
    hearsStay_ = false;
  }
  virtual void onTriggerExit(Collider& other) { (void)other; }

 private:
  friend class GameObject;
  friend class World;
  friend class PhysicsWorld;
  friend class Routines;
  bool awoken() const { return state_ != Lifecycle::Created; }
  // onEnable has run and onDisable has not since.
  bool live() const { return state_ == Lifecycle::Enabled || state_ == Lifecycle::Started; }
  bool removed() const { return state_ == Lifecycle::Removed; }
  void setLive(bool on);
  void markStarted() { state_ = state_ == Lifecycle::Awake ? Lifecycle::Disabled : Lifecycle::Started; }

  GameObject* owner_ = nullptr;
  Lifecycle state_ = Lifecycle::Created;
  std::uint64_t serial_ = 0;  // the world's count of registrations, at this one's
  std::size_t slot_ = 0;      // where the world's list of components holds it
  bool enabled_ = true;    // the component's own switch, kept across every state
  // Not states but the empty base steps noticed: the frame loop and the contact pass skip them.
  bool hasUpdate_ = true;  // until the base update step has run once
  bool hearsStay_ = true;  // until the base trigger-stay step has run once
};

// A handle to any component or object through its raw pointer (nullptr gives an empty handle).
template <class T>
Handle<T> handleOf(T* target) {
  if (!target) return {};
  return target->template handle<T>();
}

}  // namespace engine
