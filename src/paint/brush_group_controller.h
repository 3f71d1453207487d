#pragma once
// The group of brush models below the player (its direct children, smallest first). Switches the
// shown model when the stack asks for an evolution, with an effect and a short delay, and announces
// it on OnBrushEvolve; at a paint area's entry has every model recompute its paint values.
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"

class PlayerAnchor;

class BrushGroupController : public engine::Component {
 public:
  static constexpr float kEffectDelay = 0.1f;
  static constexpr float kSwapDelay = 0.18f;

  void BrushEvolation(int index);
  void CalculateOpacity(float fillAmount);

  const std::vector<engine::Handle<engine::GameObject>>& Brushes() const { return _brushes; }

 private:
  // Lifecycle steps, called by the world only.
  void awake() override;
  void onEnable() override;
  void onDisable() override;

  // Hides every model, then shows model `index`.
  void ShowOnly(int index);

  std::vector<engine::Handle<engine::GameObject>> _brushes;
  engine::Handle<PlayerAnchor> _player;
};
