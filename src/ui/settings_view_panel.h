#pragma once
// The in-game settings/privacy view: a panel on the HUD canvas, opened through the publisher SDK's
// settings view (the HUD's privacy button) and closed by its own close button. While this component
// is enabled it is the SDK's settings view; the panel object itself starts hidden. Its privacy
// switch, "share play statistics", is the player's consent to send the play events (stored in the
// settings as Services::kShareStatisticsKey; off until the player turns it on). Its row is built
// the first time the view opens, so a run in which no one opens it holds the same objects as before.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/template.h"
#include "platform/core/type_registry.h"
#include "platform/ui/slider.h"

class SettingsViewPanel : public engine::Component {
 public:
  static void reflect(engine::Fields<SettingsViewPanel>& f);

  // Shows the panel (the SDK's settings view hook).
  void Open();
  // Hides it (the close button).
  void Close();
  bool IsOpen() const;
  // Flips "share play statistics" and stores the choice.
  void SetShareStatistics();

  void onEnable() override;
  void onDisable() override;

 private:
  static constexpr float kShareRowY = 170.0f;  // between the text and the vibration row

  void buildShareRow();

  engine::Handle<engine::GameObject> _panel;  // shown while the view is open
  engine::TemplateRef _shareStatisticsRow;     // the privacy switch's row, built at the first Open
  engine::Handle<engine::Slider> _shareStatisticsSwitch;  // 1 on, 0 off, once built
};
