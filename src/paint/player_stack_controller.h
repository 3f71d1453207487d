#pragma once
// The colour stack on the player: counts every pickup taken under its colour and in the total
// strength `StackCount`, shows the pickups in the box the player carries (one per slot), pours the
// box onto the brush when it is full or a paint area begins, and asks for a brush evolution when
// the strength has crossed a threshold. Shows the level ("Lv. n") and a gauge towards the next one.
#include <memory>
#include <vector>

#include "paint/color_stack.h"
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"
#include "platform/fx/material.h"
#include "platform/math/color.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

class PlayerStackController : public engine::Component {
 public:
  static void reflect(engine::Fields<PlayerStackController>& f);

  // Seconds and heights of the hops into a slot and onto the brush.
  static constexpr float kSlotJumpPower = 1.0f;
  static constexpr float kSlotJumpDuration = 0.45f;
  static constexpr float kPourJumpPower = 0.75f;
  static constexpr float kPourJumpDuration = 0.35f;
  static constexpr float kFillDuration = 0.2f;
  // The neutral grey the brush material gets at start.
  static constexpr engine::Color kBrushGrey{0.7f, 0.7f, 0.71f, 1.0f};

  // Total strength: +1 per pickup; obstacles add negative amounts, death sets 0. Whole numbers.
  float StackCount = 0;
  // Brush level reached: +1 per brush evolution (also for a change back to a smaller brush).
  int TargetIndex = 0;
  // Gauge towards the next evolution threshold.
  engine::Handle<engine::Image> FillImage;
  // Unspent paint units per colour; the brush spends from this same map.
  ColorStack StackColorDictionary;

  // Evolution thresholds of StackCount, ascending.
  std::vector<int>& EvolutionSteps() { return _evolutionSteps; }
  const std::vector<int>& EvolutionSteps() const { return _evolutionSteps; }
  // EvolutionSteps()[TargetIndex], kept within the list (its last entry beyond the end; 0 for an
  // empty list), for everything that reads a threshold by the brush level.
  int StepAtLevel(int index) const;

  void AddStack(engine::GameObject* collectable, engine::Color collectableColor);
  // Pours the box onto the brush. The payload of PaintSequence is not used.
  void StacksToBrush(float a);
  // Raises CheckBrushEvolution with the brush index `stackCount` calls for (nothing below the
  // first threshold).
  void CheckBrushEvolation(int stackCount);
  void BrushEvolve();
  void FillStackImage();
  void SetStackText();
  void SetStackPosition(engine::GameObject* stack, int index);
  void SetBrushMaterialColor(engine::Color color);

  // The pickups now in the box, in arrival order; and the next free slot.
  const std::vector<engine::Handle<engine::GameObject>>& StacksInBox() const { return _stacksInBox; }
  int LastStackPositionIndex() const { return _lastStackPositionIndex; }
  int StackBoxCapacity() const { return _stackBoxCapacity; }
  const std::shared_ptr<engine::Material>& BrushMaterial() const { return _brushMat; }

 private:
  // Lifecycle steps, called by the world only.
  void start() override;
  void onEnable() override;
  void onDisable() override;

  int _stackBoxCapacity = 10;                          // pickups the box holds; reaching it pours
  engine::Handle<engine::GameObject> _stackHolder;     // the box; child i is slot i
  engine::Handle<engine::GameObject> _mainBrush;       // where poured pickups hop to
  engine::Handle<engine::Text> _stackText;             // "Lv. n"
  std::shared_ptr<engine::Material> _brushMat;         // the shared brush material asset
  std::vector<int> _evolutionSteps{3, 24, 36, 48, 70, 100};

  std::vector<engine::Handle<engine::GameObject>> _stacksInBox;
  int _lastStackPositionIndex = 0;
};
