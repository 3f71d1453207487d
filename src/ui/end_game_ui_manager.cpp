/*
 * Answers the end of a run with an animator trigger and turns button clicks into calls on the game
 * manager. Event subscriptions and click listeners are added in onEnable and dropped in onDisable,
 * so both live only as long as the screen is enabled. The animator handle is taken earlier, in
 * awake, and the event handlers do nothing when it is empty.
 */
#include "ui/end_game_ui_manager.h"

#include "core/event_manager.h"
#include "flow/game_manager.h"
#include "platform/data/field_codec.h"

void EndGameUIManager::reflect(engine::Fields<EndGameUIManager>& f) {
  f.field("_continueButton", &EndGameUIManager::_continueButton)
      .field("_restartButton", &EndGameUIManager::_restartButton)
      .field("_giftPercentText", &EndGameUIManager::_giftPercentText)
      .field("_giftFillImage", &EndGameUIManager::_giftFillImage)
      .field("_continueButtonGift", &EndGameUIManager::_continueButtonGift)
      .field("_firfir", &EndGameUIManager::_firfir)
      .field("_giftFillSpeed", &EndGameUIManager::_giftFillSpeed);
}

void EndGameUIManager::awake() { _animator = engine::handleOf(gameObject().getComponent<engine::Animator>()); }

void EndGameUIManager::onEnable() {
  EventManager::OnGameWin.subscribe(this, &EndGameUIManager::OpenGift);
  EventManager::OnGameLose.subscribe(this, &EndGameUIManager::OpenRestartUI);
  // The level's game manager as it is now; a click after it has gone does nothing.
  engine::Handle<GameManager> manager = engine::handleOf(GameManager::Instance());
  // The listener holds the manager's handle and not this component, so a click needs nothing from
  // the screen itself.
  if (engine::Button* button = _continueButton.get()) button->onClick().addListener([manager] {
      if (GameManager* m = manager.get()) m->NextLevel();
    });
  if (engine::Button* button = _restartButton.get()) button->onClick().addListener([manager] {
      if (GameManager* m = manager.get()) m->RestartLevel();
    });
}

void EndGameUIManager::onDisable() {
  EventManager::OnGameWin.unsubscribe(this, &EndGameUIManager::OpenGift);
  EventManager::OnGameLose.unsubscribe(this, &EndGameUIManager::OpenRestartUI);
  // The listeners are unnamed lambdas, so the whole list is cleared. Otherwise enabling the screen
  // again would stack a second one, and a single click would call NextLevel twice.
  if (engine::Button* button = _continueButton.get()) button->onClick().removeAllListeners();
  if (engine::Button* button = _restartButton.get()) button->onClick().removeAllListeners();
}

void EndGameUIManager::OpenGift() {
  // The trigger is passed as a hash computed once per instance, which spares hashing the name on
  // each call.
  if (engine::Animator* animator = _animator.get()) animator->setTrigger(_gift);
}

void EndGameUIManager::OpenRestartUI() {
  if (engine::Animator* animator = _animator.get()) animator->setTrigger(_restartUI);
}
