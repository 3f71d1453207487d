#pragma once
// Placed in the level scenes; its start and per-frame steps do nothing.
#include "platform/core/component.h"

class InputManager : public engine::Component {
 private:
  // Lifecycle steps, called by the world only.
  void start() override;
  void update(float dt) override;
};
