#pragma once
// The level's screen overlay: level number, money counter, tap-to-start prompt, the upgrade panel
// with the shop's three buttons (price and level each), the vibration switch and the privacy
// button. Hides the prompt and the panel at game start, keeps the money current, plays "MoneyFade"
// when money comes in, and hides itself when the run ends. Every level scene creates it afresh.
#include <memory>

#include "platform/anim/animator.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/template.h"
#include "platform/core/type_registry.h"
#include "platform/fx/material.h"
#include "platform/math/vec3.h"
#include "platform/ui/button.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

class InGameUIManager : public engine::Component {
 public:
  static void reflect(engine::Fields<InGameUIManager>& f);

  static constexpr const char* kHapticModeKey = "HapticMode";
  static constexpr const char* kSoundModeKey = "SoundMode";  // the sound switch, beside the vibration one
  static constexpr const char* kMoneyFadeState = "MoneyFade";
  static constexpr float kMoneyFlightDuration = 0.7f;  // seconds per leg of a flying money icon
  static constexpr float kMoneyRiseBase = 100.0f;      // screen pixels, plus a random 220..269

  // OnGameStart: hides the prompt and the upgrade panel.
  void GameStarted();
  // OnIncomeChange.
  void UpdateMoneyText();
  // OnIncrementalUpgrade: money, prices, levels and which upgrade buttons can be clicked.
  void SetIncrementalUI();
  void CheckIncrementalSprites();
  // Plays "MoneyFade" unless it is already the current state.
  void FadeMoney();
  // OnGameWin and OnGameLose: switches the whole HUD off.
  void DisableInGameUI();
  // OnFinishWall: hides the level label, which the finish run's floor labels would pass under.
  void HideLevelText();
  // Click of the vibration switch: flips it and stores the choice as "HapticMode".
  void SetVibration();
  void Purchased();
  // Flips the sound switch: the game's sounds on or off, remembered like the vibration switch.
  void SetSound();
  // Click of the privacy button: the publisher SDK's settings view.
  void DirectPrivacy();
  // Flies a money icon from a world position up, then to the money counter.
  void MoneySendUi(engine::Vec3 spawnPos, float money);

 private:
  // Lifecycle steps, called by the world only.
  void start() override;
  void onEnable() override;
  void onDisable() override;

  void CheckUpgradeButton(engine::Button* button, engine::Text* priceLabel, int level, int maxLevel, float price,
                          float money);

  engine::Handle<engine::GameObject> _tapToStart;
  engine::Handle<engine::Text> _playerMoney;
  engine::TemplateRef _collectableSprite;                      // money icon copied by MoneySendUi
  engine::Handle<engine::GameObject> _collectableTargetTransform;  // where flying icons end
  std::shared_ptr<engine::Material> _greyMat;                  // a button that cannot be clicked
  engine::Handle<engine::Slider> _vibrationSlider;             // 1 on, 0 off
  engine::Handle<engine::Slider> _soundSlider;                 // 1 on, 0 off (in the settings panel)
  engine::Handle<engine::Slider> _panelVibrationSlider;        // the settings panel's copy of the switch
  engine::Handle<engine::Animator> _animator;                  // own object's, taken at start
  engine::Handle<engine::GameObject> _incrementalsObj;         // the upgrade panel
  engine::Handle<engine::Button> _ageButton;                   // bullet power (stamina)
  engine::Handle<engine::Button> _incomeButton;
  engine::Handle<engine::Button> _speedButton;
  engine::Handle<engine::Text> _staminaUpgradeMoney;
  engine::Handle<engine::Text> _staminaUpgradeLevel;
  engine::Handle<engine::Text> _speedUpgradeMoney;
  engine::Handle<engine::Text> _speedUpgradeLevel;
  engine::Handle<engine::Text> _incomeUpgradeMoney;
  engine::Handle<engine::Text> _incomeUpgradeLevel;
  engine::Handle<engine::Text> _levelText;
};
