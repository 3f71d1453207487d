#pragma once
// The screen that follows a run: the win view on OnGameWin, the restart view on OnGameLose (both
// through triggers of its own animator), and the continue and restart buttons wired to the level's
// game manager while it is enabled. A loss starts the drawn lose beat and says why in one line.
// A win counts its results up (the finish multiplier reached, the money earned this level with the
// income it came at, the total), fills the gift bar and climbs the leaderboard rank (WinRewards);
// a full bar shows the gift button, whose money gift empties it.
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
  // OnGameLose: the trigger "OpenRestartUI", the lose beat and its reason line.
  void OpenRestartUI();
  // Shows the gift bar at the share `_giftPercent` (0..1) has reached, and its label.
  void SetFillAmount();
  // The gift button: the gift's money, the bar emptied.
  void TakeGift();
  static constexpr float kGiftFillDuration = 0.8f;  // seconds the bar takes to fill after a win
  static constexpr float kCountUpDuration = 1.2f;   // seconds the results take to count up
  // The result lines at `share` (0..1) of their count-up.
  void ShowResults(float share);

 private:
  // Lifecycle steps, called by the world only.
  void awake() override;
  void onEnable() override;
  void onDisable() override;

  engine::Handle<engine::Button> _continueButton;  // win view: next level
  engine::Handle<engine::Button> _restartButton;   // restart view: the same level again
  engine::Handle<engine::Text> _giftPercentText;
  engine::Handle<engine::Text> _loseReasonText;    // restart view: why the run was lost
  engine::Handle<engine::Text> _multiplierText;    // win view: "x1.6 TILE REACHED"
  engine::Handle<engine::Text> _earnedText;        // win view: "+85 MONEY (17 x 5)"
  engine::Handle<engine::Text> _totalText;         // win view: "TOTAL 320"
  void LevelStarted();
  engine::Handle<engine::Image> _giftFillImage;
  engine::Handle<engine::GameObject> _continueButtonGift;
  engine::Handle<engine::Button> _giftButton;      // win view: shown while the bar is full
  engine::Handle<engine::GameObject> _firfir;
  engine::Handle<engine::Animator> _animator;  // own object's, taken on creation
  float _giftFillSpeed = 0.15f;
  float _giftPercent = 0.0f;
  bool _loadGift = false;
  float _moneyAtStart = 0;     // the money when the run started (the tap)
  float _multiplier = 0;       // the finish multiplier reached, at the win
  float _earned = 0;           // money earned this level, at the win
  float _total = 0;            // the money held, at the win
  const int _gift = engine::Animator::stringToHash("OpenGift");
  const int _restartUI = engine::Animator::stringToHash("OpenRestartUI");
};
