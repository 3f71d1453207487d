#pragma once
// A pair of skill gates across the track: its trigger spans both, child 0 is the left gate (world
// x below 0), child 1 the right one. Bullets raise the gate on their side by the bullet power; the
// player takes the gate on its side, after which the pair ignores every contact.
#include "platform/core/component.h"

class GateController;

class GateGroupController : public engine::Component {
 public:
  bool IsHit() const { return _isHit; }
  // The gate on the side of world x: child 0 below 0, child 1 from 0 on; null if it has none.
  GateController* GateAt(float worldX) const;

 private:
  // Lifecycle steps, called by the world only.
  void onTriggerEnter(engine::Collider& other) override;

  bool _isHit = false;  // the player has passed
};
