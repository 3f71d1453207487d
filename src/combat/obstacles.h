#pragma once
// A plain block on the track: throws the player back on every contact and bursts every bullet
// that reaches it (the burst at the block's own position).
#include "platform/core/component.h"

class Obstacles : public engine::Component {
 private:
  // Lifecycle steps, called by the world only.
  void onTriggerEnter(engine::Collider& other) override;
};
