#pragma once
// Drives the right hand's animation controller: the "isPaint" pose and the "Evolve" trigger.
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"

class PlayerAnimationController : public engine::Component {
 public:
  static void reflect(engine::Fields<PlayerAnimationController>& f);

  // Parameter ids of the right hand's controller.
  inline static const int _evolve = engine::Animator::stringToHash("Evolve");
  const int _isPaint = engine::Animator::stringToHash("isPaint");

  void BrushAndHandSetPaintPosition(bool isTrue);
  void EvolveAnim();

  engine::Animator* RightHandAnimator() const { return _rightHandAnimator.get(); }

 private:
  engine::Handle<engine::Animator> _rightHandAnimator;  // set in the level data
};
