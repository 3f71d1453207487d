#pragma once
// Decoration: turns its object about the vertical axis at a constant rate, starting from a random
// angle each time it is enabled. Any tilt about x or z is replaced by 0.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

class Spinner : public engine::Component {
 public:
  static void reflect(engine::Fields<Spinner>& f);

  float Speed = 0.0f;  // whole turns per second; the turn runs in the negative direction about y

  float Angle() const { return m_angle; }

 private:
  // Lifecycle steps, called by the world only.
  void onEnable() override;
  void update(float dt) override;

  float m_angle = 0.0f;  // degrees
};
