// The HUD on the real prefab: labels at start, the vibration switch and its stored setting, the
// upgrade buttons' states, purchases through taps on the buttons, "MoneyFade", the start and end of
// the run, and the privacy button's settings view.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "game/event_manager.h"
#include "game/record/persist_data.h"
#include "platform/anim/animator.h"
#include "platform/fx/haptics.h"
#include "platform/fx/sounds.h"
#include "platform/headless/scripted_input.h"
#include "platform/services/services.h"
#include "platform/ui/button.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "platform/ui/widget.h"
#include "support/track_stage.h"
#include "ui/in_game_ui_manager.h"
#include "ui/settings_view_panel.h"

namespace {

using engine::GameObject;

// Drives one HUD on a stage of its own. The stage's fresh start has cleared the record before the
// test body runs, so a test first sets what it needs through data(), then calls open(), then taps
// or raises channels and reads the widgets. Lookups by name take the first match, and at(0) throws
// when there is none, which fails the test. A test that opens a second HUD therefore destroys the
// first one and steps a frame before it looks anything up.
class InGameUITest : public testing::Test {
 protected:
  // Spawns the HUD; its start step runs in the first frame, after the test set the record.
  void open() {
    hud_ = stage_.spawn("prefabs/ui/hud.json");
    stage_.step();
  }
  PersistData& data() { return PersistData::Instance(); }
  InGameUIManager& manager() { return *hud_->getComponent<InGameUIManager>(); }
  GameObject& object(const std::string& name) { return *stage_.objectsNamed(name).at(0); }
  std::string text(const std::string& name) { return object(name).getComponent<engine::Text>()->text(); }
  // The upgrade buttons each have children called "Price" and "Level", so a label is looked up
  // below its own button and not in the whole scene.
  std::string childText(const std::string& name, const std::string& child) {
    return object(name).findChild(child)->getComponent<engine::Text>()->text();
  }
  engine::Button& button(const std::string& name) { return *object(name).getComponent<engine::Button>(); }
  // The grey look is a material set on the button's image; a button in its normal look has none.
  // It is checked apart from interactable(), since one could change without the other.
  bool greyed(const std::string& name) { return button(name).targetImage()->material() != nullptr; }
  engine::Slider& slider() { return *object("VibrationSwitch").getComponent<engine::Slider>(); }
  // A tap in the middle of a control, through the pointer and the widget system.
  void tap(const std::string& name) {
    // The position is read from the widget's current rectangle, so the control must have been laid
    // out by an earlier frame, which open() sees to. Two frames are then stepped for the scripted
    // tap to play out.
    const engine::Vec2 at = object(name).getComponent<engine::Widget>()->screenRect().centre();
    stage_.script(engine::ScriptedInput::tapAt(1, at));
    stage_.step(2);
  }
  engine::Animator& animator() { return *hud_->getComponent<engine::Animator>(); }

  sd_test::TrackStage stage_;
  GameObject* hud_ = nullptr;
};

// Only four values are set; the remaining prices of 50 and levels of 1 are those of a new record.
// Amounts from a thousand up are shortened to one decimal: 1234 reads "1.2K" and 1500 reads
// "1.5K$".
TEST_F(InGameUITest, StartShowsTheLevelTheMoneyAndEachUpgradesPriceAndLevel) {
  data().CurrentLevel = 1;
  data().Money = 1234;
  data().IncomeUpgradeCost = 1500;
  data().SpeedLevel = 7;
  open();
  EXPECT_EQ(text("LevelText"), "LEVEL 1") << "the stored level, without offset";
  EXPECT_EQ(text("MoneyText"), "1.2K");
  EXPECT_EQ(childText("StaminaButton", "Price"), "50$");
  EXPECT_EQ(childText("SpeedButton", "Price"), "50$");
  EXPECT_EQ(childText("IncomeButton", "Price"), "1.5K$");
  EXPECT_EQ(childText("StaminaButton", "Level"), "1 LV");
  EXPECT_EQ(childText("SpeedButton", "Level"), "7 LV");
  EXPECT_EQ(childText("IncomeButton", "Level"), "1 LV");
}

// Uses no fixture because each case needs a stage of its own: the new stage's fresh start drops
// what the case before stored, and without that "never stored" would hold only for a case that
// runs first.
TEST(InGameUIVibration, FollowsTheStoredSettingAndIsOnWhenNeverStored) {
  struct Case {
    int stored;  // -1: never stored
    float slider;
    bool haptics;
  };
  for (const Case c : {Case{-1, 1, true}, Case{0, 0, false}, Case{1, 1, true}}) {
    sd_test::TrackStage stage;
    // Stored before the HUD is spawned, since the HUD takes the setting over as it starts. The
    // case with -1 leaves the key absent, which must give the same result as a stored true.
    if (c.stored >= 0) engine::Services::settings().setBool(InGameUIManager::kHapticModeKey, c.stored == 1);
    stage.spawn("prefabs/ui/hud.json");
    stage.step();
    EXPECT_FLOAT_EQ(stage.objectsNamed("VibrationSwitch").at(0)->getComponent<engine::Slider>()->value(), c.slider)
        << "stored " << c.stored;
    EXPECT_EQ(stage.haptics().enabled(), c.haptics) << "stored " << c.stored;
  }
}

TEST_F(InGameUITest, TappingTheVibrationSwitchFlipsItAndStoresTheChoice) {
  open();
  ASSERT_FLOAT_EQ(slider().value(), 1);
  tap("VibrationSwitch");
  EXPECT_FLOAT_EQ(slider().value(), 0);
  EXPECT_EQ(object("VibrationSwitch").getComponent<engine::Text>()->text(), "OFF") << "the switch says what it is";
  EXPECT_FALSE(stage_.haptics().enabled());
  EXPECT_TRUE(engine::Services::settings().hasKey("HapticMode"));
  // The fallback handed to getBool is the opposite of the expected value here and after the second
  // tap, so a missing key cannot pass for a stored choice.
  EXPECT_FALSE(engine::Services::settings().getBool("HapticMode", true));
  EXPECT_EQ(nlohmann::json::parse(stage_.data().read("settings.json"))["HapticMode"], 0) << "stored as false";

  tap("VibrationSwitch");
  EXPECT_FLOAT_EQ(slider().value(), 1);
  EXPECT_EQ(object("VibrationSwitch").getComponent<engine::Text>()->text(), "ON");
  EXPECT_TRUE(stage_.haptics().enabled());
  EXPECT_TRUE(engine::Services::settings().getBool("HapticMode", false));
}

// The settings panel's sound switch mutes the game's sounds and is remembered beside the
// vibration switch; the panel's vibration switch follows the HUD's.
TEST_F(InGameUITest, TheSettingsPanelsSwitchesSetSoundAndVibration) {
  open();
  engine::Slider* sound = stage_.objectsNamed("SoundSwitch").at(0)->getComponent<engine::Slider>();
  engine::Slider* panelVibration = stage_.objectsNamed("PanelVibrationSwitch").at(0)->getComponent<engine::Slider>();
  EXPECT_FLOAT_EQ(sound->value(), 1);
  EXPECT_TRUE(stage_.world().system<engine::Sounds>().enabled());
  // The panel is not opened in this test, so its sound switch is flipped through the manager's
  // method; a tap needs a control that is on screen.
  manager().SetSound();
  EXPECT_FLOAT_EQ(sound->value(), 0);
  EXPECT_FALSE(stage_.world().system<engine::Sounds>().enabled());
  EXPECT_EQ(nlohmann::json::parse(stage_.data().read("settings.json"))["SoundMode"], 0) << "stored as false";
  // Only the HUD's own switch is tapped; the panel's slider has to follow although nothing touched
  // it.
  tap("VibrationSwitch");
  EXPECT_FLOAT_EQ(panelVibration->value(), 0);
  manager().SetSound();
  EXPECT_TRUE(stage_.world().system<engine::Sounds>().enabled());
  EXPECT_TRUE(engine::Services::settings().getBool(InGameUIManager::kSoundModeKey, false));
}

// SetVibration flips the current state. Were 0.5 taken as on, the flip would end at 0; it ends at
// 1, so 0.5 was read as off.
TEST_F(InGameUITest, ASliderValueOtherThanExactlyOneCountsAsOff) {
  open();
  slider().setValue(0.5f);
  manager().SetVibration();
  EXPECT_FLOAT_EQ(slider().value(), 1);
  EXPECT_TRUE(stage_.haptics().enabled());
  EXPECT_TRUE(engine::Services::settings().getBool("HapticMode", false));
}

// The two upgrades cover both sides of the limit: one stands exactly on it, the other three levels
// past it, so a test for equality alone would not do. Money is far above the prices, which leaves
// the limit as the only reason for a grey button. The income upgrade shows that a high level by
// itself does not close an upgrade.
TEST_F(InGameUITest, AnUpgradeAtItsLevelLimitShowsMaxLevelAndStaysGreyWhateverTheMoney) {
  data().Money = 1e6f;
  data().BulletPowerLevel = data().MaxBulletPowerLevel;
  data().SpeedLevel = data().MaxSpeedLevel + 3;
  data().IncomeLevel = 5000;  // far from the income limit, the largest int
  open();
  EXPECT_EQ(childText("StaminaButton", "Price"), "MAX LEVEL");
  EXPECT_EQ(childText("SpeedButton", "Price"), "MAX LEVEL");
  EXPECT_FALSE(button("StaminaButton").interactable());
  EXPECT_FALSE(button("SpeedButton").interactable());
  EXPECT_TRUE(greyed("StaminaButton"));
  EXPECT_EQ(childText("IncomeButton", "Price"), "100$");
  EXPECT_TRUE(button("IncomeButton").interactable());

  // The amount is read back from the record just before the tap, so the check is about the tap
  // alone.
  const float money = data().Money;
  tap("StaminaButton");
  EXPECT_FLOAT_EQ(data().Money, money) << "a greyed button buys nothing";
}

TEST_F(InGameUITest, MoneyEqualToThePriceMakesTheButtonClickable) {
  struct Case {
    float money;
    bool clickable;
  };
  for (const Case c : {Case{50, true}, Case{49.99f, false}, Case{0, false}, Case{50.01f, true}}) {
    data().Money = c.money;
    open();
    EXPECT_EQ(button("StaminaButton").interactable(), c.clickable) << c.money;
    EXPECT_EQ(greyed("StaminaButton"), !c.clickable) << c.money;
    // The old HUD has to be gone before the next open(), or the lookups by name would find its
    // button first.
    stage_.world().destroy(hud_);
    stage_.step();
  }
}

// Follows the money through two purchases and checks all three buttons, because one purchase can
// close upgrades that were not bought.
TEST_F(InGameUITest, APurchaseRedrawsTheBoughtUpgradeAndGreysWhatTheMoneyNoLongerCovers) {
  data().Money = 120;
  open();
  ASSERT_TRUE(button("StaminaButton").interactable());
  ASSERT_TRUE(button("IncomeButton").interactable());

  // 120 - 50 leaves 70, and the stamina price goes up to 62.5. So stamina (62.5) and speed (50)
  // stay open while income (100) closes.
  tap("StaminaButton");
  EXPECT_FLOAT_EQ(data().Money, 70);
  EXPECT_EQ(data().BulletPowerLevel, 2);
  EXPECT_EQ(text("MoneyText"), "70");
  EXPECT_EQ(childText("StaminaButton", "Price"), "63$") << "62.5 shown without decimals";
  EXPECT_EQ(childText("StaminaButton", "Level"), "2 LV");
  EXPECT_TRUE(button("StaminaButton").interactable()) << "70 still covers 62.5";
  EXPECT_TRUE(button("SpeedButton").interactable());
  EXPECT_FALSE(button("IncomeButton").interactable()) << "70 no longer covers 100";
  EXPECT_TRUE(greyed("IncomeButton"));
  EXPECT_TRUE(stage_.data().exists("Persist Tolvera"));

  // 70 - 50 leaves 20, which is below every price, so the buttons left open by the first purchase
  // close now.
  tap("SpeedButton");
  EXPECT_FLOAT_EQ(data().Money, 20);
  EXPECT_EQ(childText("SpeedButton", "Level"), "2 LV");
  EXPECT_FALSE(button("StaminaButton").interactable());
  EXPECT_FALSE(button("SpeedButton").interactable());
}

// The state is read right after each raise with no frame between, so the HUD must react inside the
// event itself. The label has to take the new amount even when the animation is left alone.
TEST_F(InGameUITest, AMoneyEventPlaysMoneyFadeWithoutRestartingARunningOne) {
  open();
  ASSERT_EQ(animator().currentStateName(), "Idle");
  data().Money = 5;
  EventManager::OnIncomeChange.raise();
  EXPECT_EQ(animator().currentStateName(), "MoneyFade");
  EXPECT_EQ(text("MoneyText"), "5");
  EXPECT_TRUE(object("MoneyGlow").activeSelf());

  // Twelve frames are 0.2 s, enough to be clearly inside the fade; a restart by the second event
  // would put the state time back to 0.
  stage_.step(12);
  const float played = animator().stateTime();
  ASSERT_GT(played, 0.15f);
  data().Money = 10;
  EventManager::OnIncomeChange.raise();
  EXPECT_EQ(animator().currentStateName(), "MoneyFade");
  EXPECT_FLOAT_EQ(animator().stateTime(), played) << "the running fade goes on";
  EXPECT_EQ(text("MoneyText"), "10");

  // With the 0.2 s already played this makes 0.7 s since the fade began, which is past its end.
  // The next event then starts it from 0 again.
  stage_.stepSeconds(0.5f);
  EXPECT_EQ(animator().currentStateName(), "Idle") << "the fade ends by itself";
  EventManager::OnIncomeChange.raise();
  EXPECT_EQ(animator().currentStateName(), "MoneyFade");
  EXPECT_FLOAT_EQ(animator().stateTime(), 0);
}

// The hidden parts are checked by their own flag, the labels through all their parents: a label
// would be lost to the player just as well if something above it were switched off.
TEST_F(InGameUITest, GameStartHidesThePromptAndTheUpgradePanel) {
  open();
  stage_.startRun();
  EXPECT_FALSE(object("TapToStart").activeSelf());
  EXPECT_FALSE(object("Incrementals").activeSelf());
  EXPECT_TRUE(object("LevelText").activeInHierarchy());
  EXPECT_TRUE(object("MoneyText").activeInHierarchy());
}

// The finish run's floor and obstacle labels pass where "LEVEL N" stands: it goes, the rest stays.
TEST_F(InGameUITest, TheFinishRunHidesTheLevelLabelOnly) {
  // The finish wall is raised after the run has started, as in play, so the label is still showing
  // after the start and it is this event that takes it away.
  open();
  stage_.startRun();
  EventManager::OnFinishWall.raise();
  EXPECT_FALSE(object("LevelText").activeInHierarchy());
  EXPECT_TRUE(object("MoneyText").activeInHierarchy());
  EXPECT_TRUE(hud_->activeSelf());
}

// The HUD switches itself off inside the handler, so it drops its subscriptions while the channel
// is still raising. Nothing else on this stage listens, so counts of zero show that the HUD let go
// of all three channels, whichever of the two ended the run.
TEST_F(InGameUITest, TheEndOfARunSwitchesTheWholeHudOffAndItHearsNoMore) {
  for (auto* channel : {&EventManager::OnGameWin, &EventManager::OnGameLose}) {
    open();
    channel->raise();
    EXPECT_FALSE(hud_->activeSelf());
    EXPECT_EQ(EventManager::OnIncomeChange.subscriberCount(), 0u);
    EXPECT_EQ(EventManager::OnGameWin.subscriberCount(), 0u);
    EXPECT_EQ(EventManager::OnGameLose.subscriberCount(), 0u);
    stage_.world().destroy(hud_);
    stage_.step();
  }
}

TEST_F(InGameUITest, ThePrivacyButtonOpensTheSettingsViewAndItsCloseButtonShutsIt) {
  open();
  auto* view = hud_->getComponent<SettingsViewPanel>();
  // Checked closed first, or the tap below would prove nothing.
  ASSERT_FALSE(view->IsOpen());
  tap("PrivacyButton");
  EXPECT_TRUE(view->IsOpen());
  EXPECT_TRUE(object("SettingsPanel").activeInHierarchy());
  tap("CloseButton");
  EXPECT_FALSE(view->IsOpen());
}

// "share play statistics" is off until the player turns it on; its row is built when the view
// first opens (a run that never opens it has the objects it always had); a tap flips it and stores
// the choice, and the next HUD shows what was stored.
TEST_F(InGameUITest, TheShareStatisticsSwitchIsOffUntilThePlayerTurnsItOn) {
  open();
  EXPECT_TRUE(stage_.objectsNamed("ShareStatisticsRow").empty());
  // Opening, closing and opening again would leave two rows if each opening built one.
  tap("PrivacyButton");
  tap("CloseButton");
  tap("PrivacyButton");
  ASSERT_EQ(stage_.objectsNamed("ShareStatisticsRow").size(), 1u) << "built once";
  engine::Slider* share = object("ShareStatisticsSwitch").getComponent<engine::Slider>();
  EXPECT_FLOAT_EQ(share->value(), 0);
  EXPECT_EQ(object("ShareStatisticsSwitch").getComponent<engine::Text>()->text(), "OFF");
  EXPECT_EQ(childText("ShareStatisticsRow", "Label"), "share play statistics");
  // In the panel, between its text and the vibration row, at the rows' own places left and right.
  const auto rect = [this](const std::string& name) { return object(name).getComponent<engine::Widget>()->screenRect(); };
  // Both rows have a child named "Label", so each is reached through its row.
  const auto label = object("ShareStatisticsRow").findChild("Label")->getComponent<engine::Widget>()->screenRect();
  const auto vibration = object("VibrationRow").findChild("Label")->getComponent<engine::Widget>()->screenRect();
  EXPECT_NEAR(rect("ShareStatisticsSwitch").centre().x, rect("PanelVibrationSwitch").centre().x, 0.5f);
  EXPECT_NEAR(label.centre().y, rect("ShareStatisticsSwitch").centre().y, 0.5f);
  // The distance between the two label centres is measured in label heights: more than one keeps
  // labels of equal height apart, less than three keeps the rows neighbours. With a height of 40
  // the distance must lie between 40 and 120.
  EXPECT_GT(std::abs(label.centre().y - vibration.centre().y), vibration.size().y) << "no overlap with the vibration row";
  EXPECT_LT(std::abs(label.centre().y - vibration.centre().y), 3 * vibration.size().y) << "next to it";
  tap("ShareStatisticsSwitch");
  EXPECT_FLOAT_EQ(share->value(), 1);
  EXPECT_EQ(object("ShareStatisticsSwitch").getComponent<engine::Text>()->text(), "ON");
  EXPECT_EQ(nlohmann::json::parse(stage_.data().read("settings.json"))["SharePlayStatistics"], 1);
  // The old HUD is destroyed and a frame stepped, so the switch found below belongs to the new
  // one. Its row exists only once the view has been opened, hence the tap on the privacy button
  // before the value is read.
  stage_.world().destroy(hud_);
  stage_.step();
  open();
  tap("PrivacyButton");
  EXPECT_FLOAT_EQ(stage_.objectsNamed("ShareStatisticsSwitch").back()->getComponent<engine::Slider>()->value(), 1);
  tap("ShareStatisticsSwitch");
  // The fallback is true, so only a stored false passes.
  EXPECT_FALSE(engine::Services::settings().getBool(engine::Services::kShareStatisticsKey, true));
}

// Follows one icon through its flight in two halves of 0.7 s (42 frames each): up from where it
// appeared, then on to the counter. The icon is a child of the HUD, so the height is measured
// against its own starting point and not against the world position handed in.
TEST_F(InGameUITest, AFlyingMoneyIconRisesThenReachesTheCounterAndPlaysTheFade) {
  open();
  manager().MoneySendUi({0, 1, 5}, 5);
  std::vector<GameObject*> icons = stage_.objectsNamed("Money Icon");
  ASSERT_EQ(icons.size(), 1u);
  EXPECT_EQ(icons[0]->parent(), hud_);
  const float startY = icons[0]->transform().position().y;
  stage_.stepSeconds(0.7f);
  const float risen = icons[0]->transform().position().y - startY;
  // The rise is checked as a range, so the test does not depend on one exact height.
  EXPECT_GE(risen, 320.0f);
  EXPECT_LE(risen, 369.0f);
  stage_.stepSeconds(0.7f);
  // The fade is looked at before the extra frame and the icon count after it: arrival starts the
  // animation, and the object may still be listed until the next frame has run. The pointer in
  // icons is not used any more from here on.
  EXPECT_EQ(animator().currentStateName(), "MoneyFade");
  stage_.step();
  EXPECT_EQ(stage_.countObjects("Money Icon"), 0) << "the icon goes once it arrived";
}

}  // namespace
