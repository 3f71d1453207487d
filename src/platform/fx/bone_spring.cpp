#include "platform/fx/bone_spring.h"

#include "platform/core/game_object.h"
#include "platform/data/field_codec.h"

namespace engine {

void BoneSpring::reflect(Fields<BoneSpring>& f) {
  f.field("colliders", &BoneSpring::colliders_)
      .field("stiffness", &BoneSpring::stiffness_).field("damping", &BoneSpring::damping_).field("maxBend", &BoneSpring::maxBend_);
}

void BoneSpring::setCollider(std::size_t index, Handle<Collider> collider) {
  if (index >= colliders_.size()) {
    colliders_.push_back(std::move(collider));
    return;
  }
  colliders_[index] = std::move(collider);
}

// Switched on again: start from rest where the object is now.
void BoneSpring::onEnable() {
  hasLast_ = false;
  bend_ = {};
  bendVelocity_ = {};
}

void BoneSpring::simulate(float dt) {
  if (dt <= 0 || !isActiveAndEnabled()) return;
  const Vec3 now = transform().position();
  if (hasLast_) bend_ -= now - last_;  // the bones stay behind as the root moves
  last_ = now;
  hasLast_ = true;
  // Damped spring back to rest, semi-implicit Euler.
  bendVelocity_ += (bend_ * -stiffness_ - bendVelocity_ * damping_) * dt;
  bend_ += bendVelocity_ * dt;
  const float len = bend_.length();
  if (len > maxBend_ && len > 0) {
    bend_ = bend_ * (maxBend_ / len);
    bendVelocity_ = {};
  }
}

}  // namespace engine
