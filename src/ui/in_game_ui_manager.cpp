/*
 * Keeps the HUD in step with the saved PersistData and with the events of a run. start fills the
 * labels and applies the stored switches once; after that the handlers subscribed in onEnable do
 * the work. Income and purchases both lead to SetIncrementalUI, which reads money, prices and
 * levels afresh, so PersistData has to be up to date before either event is raised. The switch
 * handlers change the screen, the running system and the stored setting together. MoneySendUi is
 * separate from the shop and animates one icon.
 */
#include "ui/in_game_ui_manager.h"

#include <string>

#include "game/event_manager.h"
#include "game/record/persist_data.h"
#include "game/tolvera.h"
#include "platform/camera/camera_system.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/fx/haptics.h"
#include "platform/fx/sounds.h"
#include "platform/services/services.h"
#include "platform/text/number_format.h"
#include "platform/tween/tweens.h"
#include "ui/switch_view.h"

namespace {
std::string moneyText(float amount) { return TolveraStudio::Tolvera::AbbrevationUtility::AbbreviateNumber(amount); }
std::string priceText(float price) { return moneyText(price) + "$"; }
std::string levelText(int level) { return engine::formatComposite("{0} LV", level); }
// A label the scene has not set, or one already destroyed, arrives as null and is skipped, so
// callers pass handles' results unchecked.
void setText(engine::Text* label, std::string text) {
  if (label) label->setText(std::move(text));
}
}  // namespace

// _animator is not listed here because start takes it from the HUD's own object.
void InGameUIManager::reflect(engine::Fields<InGameUIManager>& f) {
  f.field("_tapToStart", &InGameUIManager::_tapToStart)
      .field("_playerMoney", &InGameUIManager::_playerMoney)
      .field("_collectableSprite", &InGameUIManager::_collectableSprite)
      .field("_collectableTargetTransform", &InGameUIManager::_collectableTargetTransform)
      .field("_greyMat", &InGameUIManager::_greyMat)
      .field("_vibrationSlider", &InGameUIManager::_vibrationSlider)
      .field("_soundSlider", &InGameUIManager::_soundSlider)
      .field("_panelVibrationSlider", &InGameUIManager::_panelVibrationSlider)
      .field("_incrementalsObj", &InGameUIManager::_incrementalsObj)
      .field("_ageButton", &InGameUIManager::_ageButton)
      .field("_incomeButton", &InGameUIManager::_incomeButton)
      .field("_speedButton", &InGameUIManager::_speedButton)
      .field("_staminaUpgradeMoney", &InGameUIManager::_staminaUpgradeMoney)
      .field("_staminaUpgradeLevel", &InGameUIManager::_staminaUpgradeLevel)
      .field("_speedUpgradeMoney", &InGameUIManager::_speedUpgradeMoney)
      .field("_speedUpgradeLevel", &InGameUIManager::_speedUpgradeLevel)
      .field("_incomeUpgradeMoney", &InGameUIManager::_incomeUpgradeMoney)
      .field("_incomeUpgradeLevel", &InGameUIManager::_incomeUpgradeLevel)
      .field("_levelText", &InGameUIManager::_levelText);
}

// Keep these subscriptions paired one to one with the calls in onDisable; an extra one here would
// leave a disabled HUD subscribed.
void InGameUIManager::onEnable() {
  EventManager::OnGameStart.subscribe(this, &InGameUIManager::GameStarted);
  EventManager::OnIncrementalUpgrade.subscribe(this, &InGameUIManager::Purchased);
  EventManager::OnIncomeChange.subscribe(this, &InGameUIManager::UpdateMoneyText);
  EventManager::OnGameWin.subscribe(this, &InGameUIManager::DisableInGameUI);
  EventManager::OnGameLose.subscribe(this, &InGameUIManager::DisableInGameUI);
  EventManager::OnFinishWall.subscribe(this, &InGameUIManager::HideLevelText);
}

void InGameUIManager::onDisable() {
  EventManager::OnGameStart.unsubscribe(this, &InGameUIManager::GameStarted);
  EventManager::OnIncrementalUpgrade.unsubscribe(this, &InGameUIManager::Purchased);
  EventManager::OnIncomeChange.unsubscribe(this, &InGameUIManager::UpdateMoneyText);
  EventManager::OnGameWin.unsubscribe(this, &InGameUIManager::DisableInGameUI);
  EventManager::OnGameLose.unsubscribe(this, &InGameUIManager::DisableInGameUI);
  EventManager::OnFinishWall.unsubscribe(this, &InGameUIManager::HideLevelText);
}

void InGameUIManager::start() {
  _animator = engine::handleOf(gameObject().getComponent<engine::Animator>());
  setText(_levelText.get(), engine::formatComposite("LEVEL {0}", PersistData::Instance().CurrentLevel));
  // Vibration is on until the player has switched it off once.
  const bool vibration = engine::Services::settings().getBool(kHapticModeKey, true);
  // The HUD switch and its copy in the settings panel get the same value, and the haptics system
  // follows, so all three agree from the first frame on.
  showSwitch(_vibrationSlider.get(), vibration);
  showSwitch(_panelVibrationSlider.get(), vibration);
  world().system<engine::Haptics>().setEnabled(vibration);
  const bool sound = engine::Services::settings().getBool(kSoundModeKey, true);
  showSwitch(_soundSlider.get(), sound);
  world().system<engine::Sounds>().setEnabled(sound);
  SetIncrementalUI();
}

// The prices are written before CheckIncrementalSprites runs, because that call replaces the price
// with the limit text for a maxed upgrade. In the reverse order the price would overwrite "MAX
// LEVEL".
void InGameUIManager::SetIncrementalUI() {
  const PersistData& data = PersistData::Instance();
  setText(_playerMoney.get(), moneyText(data.Money));
  setText(_staminaUpgradeMoney.get(), priceText(data.BulletPowerUpgradeCost));
  setText(_speedUpgradeMoney.get(), priceText(data.SpeedUpgradeCost));
  setText(_incomeUpgradeMoney.get(), priceText(data.IncomeUpgradeCost));
  setText(_incomeUpgradeLevel.get(), levelText(data.IncomeLevel));
  setText(_staminaUpgradeLevel.get(), levelText(data.BulletPowerLevel));
  setText(_speedUpgradeLevel.get(), levelText(data.SpeedLevel));
  CheckIncrementalSprites();
}

void InGameUIManager::CheckIncrementalSprites() {
  const PersistData& data = PersistData::Instance();
  // The button, label, level, limit and cost in a call must belong to one upgrade; bullet power is
  // the one drawn on _ageButton and the stamina labels.
  CheckUpgradeButton(_ageButton.get(), _staminaUpgradeMoney.get(), data.BulletPowerLevel, data.MaxBulletPowerLevel,
                     data.BulletPowerUpgradeCost, data.Money);
  CheckUpgradeButton(_incomeButton.get(), _incomeUpgradeMoney.get(), data.IncomeLevel, data.MaxIncomeLevel,
                     data.IncomeUpgradeCost, data.Money);
  CheckUpgradeButton(_speedButton.get(), _speedUpgradeMoney.get(), data.SpeedLevel, data.MaxSpeedLevel,
                     data.SpeedUpgradeCost, data.Money);
}

// At the level limit the price reads "MAX LEVEL"; the button is clickable only below the limit and
// while the money covers the price, and greyed otherwise.
void InGameUIManager::CheckUpgradeButton(engine::Button* button, engine::Text* priceLabel, int level, int maxLevel,
                                         float price, float money) {
  // With a limit of 10, level 10 is at the limit whatever the money. At level 9, a price of 50 is
  // affordable with exactly 50 and not with 49.
  const bool atLimit = level >= maxLevel;
  if (atLimit) setText(priceLabel, "MAX LEVEL");
  // The label is handled before this check, so it changes even when no button is set.
  if (!button) return;
  const bool clickable = !atLimit && money >= price;
  button->setInteractable(clickable);
  if (engine::Image* image = button->targetImage()) image->setMaterial(clickable ? nullptr : _greyMat);
}

// A purchase redraws the shop and pulses the money it was paid with.
void InGameUIManager::Purchased() {
  SetIncrementalUI();
  FadeMoney();
}

void InGameUIManager::UpdateMoneyText() {
  FadeMoney();
  SetIncrementalUI();
}

void InGameUIManager::FadeMoney() {
  engine::Animator* animator = _animator.get();
  if (!animator) return;
  // Money arriving while the fade is the current state does not restart it, so several icons
  // landing close together do not make it jump back.
  if (animator->currentStateName() == kMoneyFadeState) return;
  animator->play(kMoneyFadeState);
}

void InGameUIManager::GameStarted() {
  if (engine::GameObject* prompt = _tapToStart.get()) prompt->setActive(false);
  if (engine::GameObject* panel = _incrementalsObj.get()) panel->setActive(false);
}

void InGameUIManager::DisableInGameUI() { gameObject().setActive(false); }

void InGameUIManager::HideLevelText() {
  if (engine::Text* label = _levelText.get()) label->gameObject().setActive(false);
}

void InGameUIManager::SetVibration() {
  engine::Slider* slider = _vibrationSlider.get();
  if (!slider) return;
  // The slider itself holds the state here: 1 turns to off, and other values turn to on. The exact
  // comparison works because showSwitch writes exactly 1 or 0. Without the slider the method has
  // already returned and the stored setting stays as it was.
  const bool on = slider->value() != 1.0f;
  showSwitch(slider, on);
  world().system<engine::Haptics>().setEnabled(on);
  engine::Services::settings().setBool(kHapticModeKey, on);
  showSwitch(_panelVibrationSlider.get(), on);
}

void InGameUIManager::SetSound() {
  // Unlike the vibration switch, the state flipped is that of the sound system, so this works even
  // when the slider is missing.
  const bool on = !world().system<engine::Sounds>().enabled();
  showSwitch(_soundSlider.get(), on);
  world().system<engine::Sounds>().setEnabled(on);
  engine::Services::settings().setBool(kSoundModeKey, on);
}

void InGameUIManager::DirectPrivacy() { engine::Services::publisher().showSettingsView(); }

void InGameUIManager::MoneySendUi(engine::Vec3 spawnPos, float money) {
  (void)money;
  const engine::TemplateRef sprite = _collectableSprite;
  if (!sprite) return;
  const engine::Vec3 screen = world().system<engine::CameraSystem>().worldToScreenPoint(spawnPos);
  // Only the screen x and y are kept; the depth from the projection is dropped so that it does not
  // shift the icon on the canvas.
  const engine::Vec3 at{screen.x, screen.y, 0.0f};
  engine::GameObject* icon = world().instantiate(*sprite, at, engine::Quat::identity(), &gameObject());
  if (!icon) return;
  // The random part spreads the icons' heights: a draw of 240 gives a rise of 340, so an icon
  // starting at y 500 turns at 840.
  const float rise = kMoneyRiseBase + static_cast<float>(world().random().range(220, 270));
  engine::Tweens& tweens = world().system<engine::Tweens>();
  // The callbacks run after this method has returned, so they hold handles and look the objects up
  // again. The icon, the target or the HUD may be gone by then.
  engine::Handle<engine::GameObject> flying = icon->handle();
  engine::Handle<engine::GameObject> target = _collectableTargetTransform;
  engine::Handle<InGameUIManager> self = handle<InGameUIManager>();
  tweens.moveTo(*icon, at + engine::Vec3{0.0f, rise, 0.0f}, kMoneyFlightDuration).onComplete([flying, target, self] {
    engine::GameObject* copy = flying.get();
    if (!copy) return;
    // Without a target the second leg ends where the icon already is; it still runs, so its
    // callback can remove the icon.
    const engine::Vec3 end = target ? target->transform().position() : copy->transform().position();
    copy->world().system<engine::Tweens>().moveTo(*copy, end, kMoneyFlightDuration).onComplete([flying, self] {
      if (InGameUIManager* hud = self.get()) hud->FadeMoney();
      // This does not depend on the HUD check above, so the icon is removed even if the HUD has
      // been destroyed meanwhile.
      if (engine::GameObject* done = flying.get()) done->world().destroy(done);
    });
  });
}
