#pragma once
// A colour pickup, the unit of paint: released by a paint bottle (or placed in the track), it
// hops to the ground and, when the player touches it, announces itself once on OnCollectable with
// its object and colour. From then on the colour stack owns the object and destroys it later.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"
#include "platform/math/color.h"
#include "platform/math/vec3.h"
#include "platform/tween/tween_handle.h"

class Collectable : public engine::Component {
 public:
  static void reflect(engine::Fields<Collectable>& f);

  // The hop to the release slot: height in world units and seconds.
  static constexpr float kJumpPower = 1.0f;
  static constexpr float kJumpDuration = 0.3f;

  // Stores the colour and tints the mesh on the first child (its own material instance).
  void SetColor(engine::Color color);
  // One hop to the world position `targetPos`, kept in `_jumpTween` until it ends or is taken.
  void JumpToGround(engine::Vec3 targetPos);

  bool IsHit() const { return _isHit; }
  engine::Color GetColor() const { return _color; }
  const engine::TweenHandle& JumpTween() const { return _jumpTween; }

 private:
  // Lifecycle steps, called by the world only.
  void onTriggerEnter(engine::Collider& other) override;

  bool _isHit = false;                     // taken by the player; never reacts again
  engine::Color _color = engine::Color::white();  // the paint this pickup stands for
  engine::TweenHandle _jumpTween;          // the running hop, if any
};
