#pragma once
// Springy bones (the brush bristles): while enabled, the window lets the bones lag behind the
// object's motion and spring back, bending against the listed colliders. Only cosmetic: headless
// runs keep the switch and the collider list and simulate nothing.
#include <cstddef>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"
#include "platform/math/vec3.h"
#include "platform/physics/collider.h"

namespace engine {

class BoneSpring : public Component {
 public:
  static void reflect(Fields<BoneSpring>& f);

  // The volumes the bones bend against, in order (the first is the one bent against most).
  const std::vector<Handle<Collider>>& colliders() const { return colliders_; }
  // Puts `collider` at `index`, replacing what is there; an index at or past the end appends it
  // (so the first entry can be set on an empty list too).
  void setCollider(std::size_t index, Handle<Collider> collider);
  void setCollider(std::size_t index, Collider* collider) { setCollider(index, handleOf(collider)); }
  void clearColliders() { colliders_.clear(); }

  // Advances the wobble by `dt` seconds from how far the object moved since the last call.
  // Window only.
  void simulate(float dt);
  // The bones' current lag, world units, at most "maxBend" long; zero while disabled.
  Vec3 bend() const { return isActiveAndEnabled() ? bend_ : Vec3{}; }
  float maxBend() const { return maxBend_; }

 private:
  // Lifecycle steps, called by the world only.
  void onEnable() override;

  std::vector<Handle<Collider>> colliders_;  // in the level data: [{"ref": "id"}, ...]
  float stiffness_ = 80;   // pull back towards rest, per second squared
  float damping_ = 10;     // velocity loss, per second
  float maxBend_ = 0.15f;  // world units

  bool hasLast_ = false;
  Vec3 last_{};
  Vec3 bend_{};
  Vec3 bendVelocity_{};
};

}  // namespace engine
