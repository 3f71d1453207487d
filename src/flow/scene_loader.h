#pragma once
// Boot-scene component: opens the level scene that was played last (LastSceneIndex of the
// progress record, 2 on a first start), replacing the boot scene.
#include "platform/core/component.h"

namespace Scripts::Managers {

class SceneLoader : public engine::Component {
 private:
  // Lifecycle steps, called by the world only.
  void awake() override;
};

}  // namespace Scripts::Managers
