#pragma once
// Removes its object a set time after the object was created: the lifetime of one-shot effects
// (bursts, evolve sparkles) whose spawner leaves them to their template.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace engine {

class SelfDestruct : public Component {
 public:
  static void reflect(Fields<SelfDestruct>& f);

  float seconds() const { return seconds_; }

 private:
  // Lifecycle steps, called by the world only.
  void awake() override;

  float seconds_ = 1.0f;  // game-time seconds from creation until the object is destroyed
};

}  // namespace engine
