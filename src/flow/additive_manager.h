#pragma once
// Loads the shared scene "Additive Scene" on top of the scenes already loaded.
#include "platform/core/component.h"

namespace Scripts::Managers {

class AdditiveManager : public engine::Component {
 private:
  // Lifecycle steps, called by the world only.
  void awake() override;
};

}  // namespace Scripts::Managers
