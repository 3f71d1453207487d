#pragma once
// A bullet: a fresh copy of a bullet template (layer 17, a trigger volume) that flies along +z and
// ends after its range. What it hits handles the hit and destroys it.
#include "platform/core/component.h"

class BulletController : public engine::Component {
 public:
  static constexpr float kSideDuration = 3.4f;  // seconds of the sideways drift
  static constexpr float kSpeed = 30.0f;        // world units per second along z

  // Sends the bullet `xAxis` units sideways over 3.4 s and `range` units along z at 30 units/s;
  // at the end of the forward flight it is destroyed.
  void Shoot(float xAxis, float range);
};
