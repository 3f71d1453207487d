/*
 * Connects the publisher's settings view to a panel object by installing a hook on enable and
 * replacing it with an empty one on disable.
 */
#include "ui/settings_view_panel.h"

#include "platform/data/field_codec.h"
#include "platform/services/services.h"

void SettingsViewPanel::reflect(engine::Fields<SettingsViewPanel>& f) { f.field("_panel", &SettingsViewPanel::_panel); }

void SettingsViewPanel::onEnable() {
  // The hook keeps a handle, so calling it after the component has gone does nothing.
  engine::Handle<SettingsViewPanel> self = handle<SettingsViewPanel>();
  engine::Services::publisher().setSettingsViewHook([self] {
    if (SettingsViewPanel* view = self.get()) view->Open();
  });
}

void SettingsViewPanel::onDisable() { engine::Services::publisher().setSettingsViewHook({}); }

void SettingsViewPanel::Open() {
  if (engine::GameObject* panel = _panel.get()) panel->setActive(true);
}

void SettingsViewPanel::Close() {
  if (engine::GameObject* panel = _panel.get()) panel->setActive(false);
}

// A panel that is unset or gone counts as closed.
bool SettingsViewPanel::IsOpen() const {
  const engine::GameObject* panel = _panel.get();
  return panel && panel->activeSelf();
}
