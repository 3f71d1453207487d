/*
 * Registers with the world's physics on enable, and afterwards talks to it through the pointer
 * held while registered.
 */
#include "platform/physics/collider.h"

#include "platform/core/game_object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_world.h"

namespace engine {

int Collider::layer() const { return gameObject().layer(); }

void Collider::onEnable() { world().system<PhysicsWorld>().add(*this); }

void Collider::onDisable() {
  // Null means not registered, so there is nothing to remove.
  if (physics_) physics_->remove(*this);
}

void Collider::shapeChanged() {
  if (physics_) physics_->shapeChanged(*this);
}

}  // namespace engine
