/*
 * Connects the settings panel to the publisher's settings view. onEnable installs a hook that
 * leads to Open, and onDisable replaces it with an empty one. Open builds the statistics row if
 * needed and shows the panel. The stored setting, not the slider, decides what the switch shows
 * and what a click changes.
 */
#include "ui/settings_view_panel.h"

#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/ui/button.h"
#include "platform/services/services.h"
#include "ui/switch_view.h"

void SettingsViewPanel::reflect(engine::Fields<SettingsViewPanel>& f) {
  f.field("_panel", &SettingsViewPanel::_panel);
  f.field("_shareStatisticsRow", &SettingsViewPanel::_shareStatisticsRow);
}

void SettingsViewPanel::buildShareRow() {
  engine::GameObject* panel = _panel.get();
  // A live switch handle means the row already exists, so opening the view again does not add a
  // second one.
  if (!panel || !_shareStatisticsRow || _shareStatisticsSwitch.get()) return;
  engine::GameObject* row = world().instantiate(*_shareStatisticsRow, panel);
  engine::GameObject* toggle = row ? row->findChild("ShareStatisticsSwitch") : nullptr;
  if (!toggle) return;
  row->transform().setLocalPosition({0.0f, kShareRowY, 0.0f});  // in the panel's own frame
  _shareStatisticsSwitch = engine::handleOf(toggle->getComponent<engine::Slider>());
  if (engine::Button* button = toggle->getComponent<engine::Button>()) {
    // The listener holds a handle rather than this, so a click after the component is gone does
    // nothing.
    engine::Handle<SettingsViewPanel> self = handle<SettingsViewPanel>();
    button->onClick().addListener([self] {
      if (SettingsViewPanel* view = self.get()) view->SetShareStatistics();
    });
  }
  showSwitch(_shareStatisticsSwitch.get(),
             engine::Services::settings().getBool(engine::Services::kShareStatisticsKey, false));
}

void SettingsViewPanel::SetShareStatistics() {
  // Flips the stored value, with a missing key counting as off, so the first click turns sharing
  // on.
  const bool on = !engine::Services::settings().getBool(engine::Services::kShareStatisticsKey, false);
  engine::Services::setShareStatistics(on);
  showSwitch(_shareStatisticsSwitch.get(), on);
}

void SettingsViewPanel::onEnable() {
  engine::Handle<SettingsViewPanel> self = handle<SettingsViewPanel>();
  engine::Services::publisher().setSettingsViewHook([self] {
    if (SettingsViewPanel* view = self.get()) view->Open();
  });
}

void SettingsViewPanel::onDisable() { engine::Services::publisher().setSettingsViewHook({}); }

void SettingsViewPanel::Open() {
  // Runs before the panel is activated so that the row is in place when the view appears.
  buildShareRow();
  if (engine::GameObject* panel = _panel.get()) panel->setActive(true);
}

void SettingsViewPanel::Close() {
  if (engine::GameObject* panel = _panel.get()) panel->setActive(false);
}

bool SettingsViewPanel::IsOpen() const {
  const engine::GameObject* panel = _panel.get();
  // Reads the panel's own active flag; without a panel the view counts as closed.
  return panel && panel->activeSelf();
}
