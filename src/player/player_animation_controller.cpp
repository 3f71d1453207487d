/*
 * Passes paint and evolve cues to the right hand's animator, which is looked up through its handle
 * on each call; when that gives none, the cue is dropped.
 */
#include "player/player_animation_controller.h"

#include "platform/data/field_codec.h"

void PlayerAnimationController::reflect(engine::Fields<PlayerAnimationController>& f) {
  f.field("_rightHandAnimator", &PlayerAnimationController::_rightHandAnimator);
}

void PlayerAnimationController::BrushAndHandSetPaintPosition(bool isTrue) {
  if (engine::Animator* animator = _rightHandAnimator.get()) animator->setBool(_isPaint, isTrue);
}

void PlayerAnimationController::EvolveAnim() {
  if (engine::Animator* animator = _rightHandAnimator.get()) animator->setTrigger(_evolve);
}
