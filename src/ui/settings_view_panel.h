#pragma once
// The in-game settings/privacy view: a panel on the HUD canvas, opened through the publisher SDK's
// settings view (the HUD's privacy button) and closed by its own close button. While this component
// is enabled it is the SDK's settings view; the panel object itself starts hidden.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"

class SettingsViewPanel : public engine::Component {
 public:
  static void reflect(engine::Fields<SettingsViewPanel>& f);

  // Shows the panel (the SDK's settings view hook).
  void Open();
  // Hides it (the close button).
  void Close();
  bool IsOpen() const;

  void onEnable() override;
  void onDisable() override;

 private:
  engine::Handle<engine::GameObject> _panel;  // shown while the view is open
};
