/*
 * Runs the end-of-level screens from the win, lose and start events. A win updates the rank and
 * gift share in the progress record at once, then two tweens only animate the display towards
 * those values. The money earned is the difference between the record now and a snapshot taken on
 * enable and again at the start event. SetFillAmount is the one place that shows or hides the gift
 * button, so changes to the gift fields are followed by a call to it.
 */
#include "ui/end_game_ui_manager.h"

#include <algorithm>
#include <cmath>

#include "game/event_manager.h"
#include "game/record/persist_data.h"
#include "flow/game_manager.h"
#include "platform/data/field_codec.h"
#include "platform/fx/screen_feedback.h"
#include "platform/fx/sounds.h"
#include "platform/text/number_format.h"
#include "platform/tween/tweens.h"
#include "player/player_controller.h"
#include "ui/leaderboard/leader_board_controller.h"
#include "ui/win_rewards.h"

void EndGameUIManager::reflect(engine::Fields<EndGameUIManager>& f) {
  f.field("_continueButton", &EndGameUIManager::_continueButton)
      .field("_restartButton", &EndGameUIManager::_restartButton)
      .field("_giftPercentText", &EndGameUIManager::_giftPercentText)
      .field("_loseReasonText", &EndGameUIManager::_loseReasonText)
      .field("_multiplierText", &EndGameUIManager::_multiplierText)
      .field("_earnedText", &EndGameUIManager::_earnedText)
      .field("_totalText", &EndGameUIManager::_totalText)
      .field("_giftFillImage", &EndGameUIManager::_giftFillImage)
      .field("_continueButtonGift", &EndGameUIManager::_continueButtonGift)
      .field("_giftButton", &EndGameUIManager::_giftButton)
      .field("_firfir", &EndGameUIManager::_firfir)
      .field("_giftFillSpeed", &EndGameUIManager::_giftFillSpeed);
}

void EndGameUIManager::awake() { _animator = engine::handleOf(gameObject().getComponent<engine::Animator>()); }

void EndGameUIManager::onEnable() {
  EventManager::OnGameWin.subscribe(this, &EndGameUIManager::OpenGift);
  EventManager::OnGameLose.subscribe(this, &EndGameUIManager::OpenRestartUI);
  EventManager::OnGameStart.subscribe(this, &EndGameUIManager::LevelStarted);
  // A first baseline, in place until the start event replaces it in LevelStarted.
  _moneyAtStart = PersistData::Instance().Money;
  // The level's game manager as it is now; a click after it has gone does nothing.
  engine::Handle<GameManager> manager = engine::handleOf(GameManager::Instance(world()));
  if (engine::Button* button = _continueButton.get()) button->onClick().addListener([manager] {
      if (GameManager* m = manager.get()) m->NextLevel();
    });
  if (engine::Button* button = _restartButton.get()) button->onClick().addListener([manager] {
      if (GameManager* m = manager.get()) m->RestartLevel();
    });
  engine::Handle<EndGameUIManager> self = handle<EndGameUIManager>();
  if (engine::Button* button = _giftButton.get()) button->onClick().addListener([self] {
      if (EndGameUIManager* m = self.get()) m->TakeGift();
    });
}

void EndGameUIManager::onDisable() {
  EventManager::OnGameWin.unsubscribe(this, &EndGameUIManager::OpenGift);
  EventManager::OnGameLose.unsubscribe(this, &EndGameUIManager::OpenRestartUI);
  EventManager::OnGameStart.unsubscribe(this, &EndGameUIManager::LevelStarted);
  // onEnable adds its listeners on each enable, so without this a screen enabled twice would run
  // each click twice. It clears listeners added by other code as well.
  if (engine::Button* button = _continueButton.get()) button->onClick().removeAllListeners();
  if (engine::Button* button = _restartButton.get()) button->onClick().removeAllListeners();
  if (engine::Button* button = _giftButton.get()) button->onClick().removeAllListeners();
}

// The win: the rank climbs (the leaderboard counts from the old rank to the new one) and the
// gift bar fills from where it was to its new share.
void EndGameUIManager::OpenGift() {
  if (engine::Animator* animator = _animator.get()) animator->setTrigger(_gift);
  PersistData& record = PersistData::Instance();
  // The old rank has to be handed over before the record is overwritten below.
  if (LeaderBoardController* board = gameObject().getComponent<LeaderBoardController>())
    board->LastPlayerOrder = record.CurrentPlayerRank;
  record.CurrentPlayerRank = WinRewards::RankAfterWin(record.CurrentPlayerRank);
  // Read the stored share before the next line replaces it: this is where the bar starts. Passing
  // zero growth puts the old share through the same rule as the new one.
  _giftPercent = WinRewards::GiftAfterWin(record.GiftFillAmount, 0.0f);
  record.GiftFillAmount = WinRewards::GiftAfterWin(record.GiftFillAmount, _giftFillSpeed);
  _loadGift = WinRewards::GiftReady(record.GiftFillAmount);
  SetFillAmount();
  const PlayerController* player = world().findFirstActive<PlayerController>();
  _multiplier = player ? player->finishMultiplier : 0.0f;
  _total = record.Money;
  // Money spent since the snapshot could push the difference below zero; the screen then shows
  // zero earned.
  _earned = std::max(0.0f, _total - _moneyAtStart);
  // Puts the starting figures up right away instead of leaving old text until the first tween
  // step.
  ShowResults(0);
  engine::Handle<EndGameUIManager> self = handle<EndGameUIManager>();
  engine::Tweens& tweens = world().system<engine::Tweens>();
  // The tween runs a plain share from 0 to 1 and ShowResults derives every figure from it, so the
  // lines stay in step and end together.
  tweens.floatTo([] { return 0.0f; },
                 [self](float share) {
                   if (self) self->ShowResults(share);
                 },
                 1.0f, kCountUpDuration)
      .ease(engine::Ease::OutQuad)
      .target(self);
  // Only the displayed share moves here; the record already holds the final one. Going through
  // SetFillAmount on each step lets the gift button appear as the bar fills up.
  tweens
      .floatTo([self] { return self ? self->_giftPercent : 0.0f; },
               [self](float v) {
                 if (!self) return;
                 self->_giftPercent = v;
                 self->SetFillAmount();
               },
               record.GiftFillAmount, kGiftFillDuration)
      .target(self);
}

// Purchases made before the run starts must not count against its earnings. With 500 held on
// enable and 200 spent before the start, the baseline becomes 300, so ending on 380 shows 80
// earned.
void EndGameUIManager::LevelStarted() { _moneyAtStart = PersistData::Instance().Money; }

// Each line counts from nothing to its value; the total from what was held before the level.
void EndGameUIManager::ShowResults(float share) {
  // The multiplier line counts from 1, not 0: a multiplier of 3 reads x2.0 at half share.
  share = std::clamp(share, 0.0f, 1.0f);
  if (engine::Text* text = _multiplierText.get())
    text->setText(engine::formatComposite("x{0:F1} TILE REACHED", 1.0f + (_multiplier - 1.0f) * share));
  const float income = PersistData::Instance().Income;
  // The pickup count is worked back from the money, and a zero income skips the division. With
  // income 3, earning 30 gives 10 pickups and shows "10 x 3"; earning 31 also rounds to 10, but 10
  // x 3 misses 31, so the line names the income instead. The small tolerance absorbs float error.
  const long pickups = income > 0 ? std::lround(_earned / income) : 0;
  const bool even = pickups > 0 && std::fabs(static_cast<float>(pickups) * income - _earned) < 0.01f;
  if (engine::Text* text = _earnedText.get())
    text->setText(even ? engine::formatComposite("+{0:0} MONEY ({1} x {2:0})", _earned * share, pickups, income)
                       : engine::formatComposite("+{0:0} MONEY (INCOME {1:0})", _earned * share, income));
  // Takes off the part not yet counted: a total of 380 with 80 earned starts at 300, passes 340 at
  // half share and ends at 380.
  if (engine::Text* text = _totalText.get()) text->setText(engine::formatComposite("TOTAL {0:0}", _total - _earned * (1 - share)));
}

void EndGameUIManager::SetFillAmount() {
  if (engine::Image* bar = _giftFillImage.get()) bar->setFillAmount(_giftPercent);
  if (engine::Text* label = _giftPercentText.get())
    label->setText(engine::formatComposite("{0}%", static_cast<int>(std::lround(_giftPercent * 100))));
  // The button needs a full bar as well as a ready gift. The label rounds, so a share of 0.996
  // already reads 100% while the button is still hidden.
  const bool offered = _loadGift && _giftPercent >= 1.0f;
  if (engine::Button* button = _giftButton.get()) button->gameObject().setActive(offered);
}

void EndGameUIManager::TakeGift() {
  PersistData& record = PersistData::Instance();
  // Readiness is judged by the stored share, not by the animated one, before any money is added.
  if (!WinRewards::GiftReady(record.GiftFillAmount)) return;
  record.Money += WinRewards::GiftMoney(record.Income);
  record.GiftFillAmount = 0;
  _giftPercent = 0;
  _loadGift = false;
  // A fill tween still running would write its own share over the zero just set, so it is stopped
  // before the bar is redrawn. The redraw also hides the button, since _loadGift is now false.
  world().system<engine::Tweens>().kill(engine::TweenTarget(handle<EndGameUIManager>()));
  SetFillAmount();
  world().system<engine::Sounds>().play(engine::SoundCue::Purchase);
}

void EndGameUIManager::OpenRestartUI() {
  if (engine::Animator* animator = _animator.get()) animator->setTrigger(_restartUI);
  engine::ScreenFeedback& feedback = world().system<engine::ScreenFeedback>();
  // The reason is read from the same feedback object only after the loss has been reported to it.
  feedback.lose();
  if (engine::Text* reason = _loseReasonText.get()) reason->setText(feedback.loseReason());
}
