#pragma once
// Base of the trigger volumes. While it is enabled on an active object a collider takes part in the
// contact pass and in ray casts of its world's PhysicsWorld; it joins at the next pass after it
// was enabled and leaves at once when disabled, deactivated or destroyed.
#include "platform/core/component.h"
#include "platform/physics/world_shape.h"

namespace engine {

class PhysicsWorld;

class Collider : public Component {
 public:
  // The layer of the collider's object (the layer matrix decides which layers touch).
  int layer() const;
  // The volume in world space, computed now from the object's world transform.
  virtual WorldShape worldShape() const = 0;
  // World-space axis-aligned bounds, computed now.
  Bounds bounds() const { return worldShape().bounds; }

 protected:
  // Field setters call this so that the next contact pass picks up the new volume.
  void shapeChanged();

 private:
  // Lifecycle steps, called by the world only.
  void onEnable() override;
  void onDisable() override;

  friend class PhysicsWorld;
  PhysicsWorld* physics_ = nullptr;  // set while registered
  int slot_ = -1;                    // index in the physics world's collider table
};

}  // namespace engine
