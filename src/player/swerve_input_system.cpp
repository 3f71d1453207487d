/*
 * Measures drag as the change in pointer x between updates. The press frame only stores the
 * starting x, so a new touch elsewhere causes no sideways jump.
 */
#include "player/swerve_input_system.h"

#include "platform/core/world.h"

void SwerveInputSystem::update(float dt) {
  (void)dt;
  const engine::Input& input = world().input();
  const float x = input.mousePosition().x;
  if (input.getMouseButtonDown()) {
    _lastFrameFingerPositionX = x;
    return;
  }
  if (input.getMouseButton()) {
    // On a 540-pixel-wide screen, 10 pixels of drag count as 20.
    _moveFactorX = ReferencePixels(x - _lastFrameFingerPositionX, input.screenSize().x);
    _lastFrameFingerPositionX = x;
    return;
  }
  if (input.getMouseButtonUp()) _moveFactorX = 0;
}
