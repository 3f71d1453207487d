#pragma once
// Turns the horizontal drag of the primary pointer into a per-frame sideways amount in pixels of
// the 1080-wide reference canvas, so a swipe across the same share of any screen gives the same
// amount. One per level; the movement finds it.
#include "platform/core/component.h"

class SwerveInputSystem : public engine::Component {
 public:
  static constexpr float kReferenceWidth = 1080.0f;  // canvas width the swerve speed is tuned for

  // Reference-canvas pixels for `pixels` on a screen `screenWidth` pixels wide (1:1 when unknown).
  static float ReferencePixels(float pixels, float screenWidth) {
    return screenWidth > 0 ? pixels * (kReferenceWidth / screenWidth) : pixels;
  }

  // Reference pixels the pointer moved along x since the previous frame of the drag; positive to
  // the right.
  float MoveFactorX() const { return _moveFactorX; }

 private:
  // Lifecycle steps, called by the world only.
  void update(float dt) override;

  float _lastFrameFingerPositionX = 0;  // pointer x at the previous frame of the drag, screen pixels
  float _moveFactorX = 0;
};
