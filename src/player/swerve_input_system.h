#pragma once
// Turns the horizontal drag of the primary pointer into a per-frame sideways amount in raw screen
// pixels (not scaled by screen size or frame time). One per level; the movement finds it.
#include "platform/core/component.h"

class SwerveInputSystem : public engine::Component {
 public:
  // Pixels the pointer moved along x since the previous frame of the drag; positive to the right.
  float MoveFactorX() const { return _moveFactorX; }

  void update(float dt) override;

 private:
  float _lastFrameFingerPositionX = 0;  // pointer x at the previous frame of the drag, pixels
  float _moveFactorX = 0;
};
