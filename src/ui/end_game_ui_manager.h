#pragma once
// The screen that follows a run: the win view on OnGameWin, the restart view on OnGameLose (both
// through triggers of its own animator), and the continue and restart buttons wired to the level's
// game manager while it is enabled. The gift bar is laid out but not driven.
#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class EndGameUIManager : public engine::Component {
 public:
  static void reflect(engine::Fields<EndGameUIManager>& f);

  // OnGameWin: the trigger "OpenGift".
  void OpenGift();
  // OnGameLose: the trigger "OpenRestartUI".
  void OpenRestartUI();
  // Nothing fills the gift bar.
  void SetFillAmount() {}

  void awake() override;
  void onEnable() override;
  void onDisable() override;

 private:
  engine::Handle<engine::Button> _continueButton;  // win view: next level
  engine::Handle<engine::Button> _restartButton;   // restart view: the same level again
  engine::Handle<engine::Text> _giftPercentText;
  engine::Handle<engine::Image> _giftFillImage;
  engine::Handle<engine::GameObject> _continueButtonGift;
  engine::Handle<engine::GameObject> _firfir;
  engine::Handle<engine::Animator> _animator;  // own object's, taken on creation
  float _giftFillSpeed = 0.15f;
  float _giftPercent = 0.0f;
  bool _loadGift = false;
  const int _gift = engine::Animator::stringToHash("OpenGift");
  const int _restartUI = engine::Animator::stringToHash("OpenRestartUI");
};
