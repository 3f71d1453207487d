#pragma once
// The game's fourteen process-wide announcement channels. A component subscribes its handlers in
// onEnable and removes them in onDisable; a raiser checks hasSubscribers() before raise().
// The channels live for the whole process; every fresh start of a run (gameFreshStart) empties them
// all, so a second world in one process never reaches the first one's subscribers.
#include "game/skill_types.h"
#include "platform/core/channel.h"
#include "platform/math/color.h"

namespace engine {
class GameObject;
}

class EventManager {
 public:
  EventManager() = delete;

  inline static engine::Channel<> OnGameWin;
  inline static engine::Channel<> OnGameLose;
  inline static engine::Channel<> OnGameStart;
  // The pickup's own object and its colour.
  inline static engine::Channel<engine::GameObject*, engine::Color> OnCollectable;
  inline static engine::Channel<> OnIncomeChange;
  inline static engine::Channel<> OnIncrementalUpgrade;
  // Declared for completeness: nothing raises it and nothing listens.
  inline static engine::Channel<> OnObstacleHit;
  // Index of the brush model to show.
  inline static engine::Channel<int> CheckBrushEvolution;
  // The gate's skill and its current amount.
  inline static engine::Channel<SkillTypes, float> OnUseSkill;
  // Fill amount of the stack's fill image, 0..1 (no subscriber reads it).
  inline static engine::Channel<float> PaintSequence;
  inline static engine::Channel<> OnExitPaintSequence;
  inline static engine::Channel<> OnFinishWall;
  inline static engine::Channel<> OnBrushEvolve;
  // Money amount; raised at the end of the finish ground, with no listener.
  inline static engine::Channel<float> OnGetFinishMoney;

  // Drops every subscriber of every channel.
  static void ClearAll() {
    OnGameWin.clear();
    OnGameLose.clear();
    OnGameStart.clear();
    OnCollectable.clear();
    OnIncomeChange.clear();
    OnIncrementalUpgrade.clear();
    OnObstacleHit.clear();
    CheckBrushEvolution.clear();
    OnUseSkill.clear();
    PaintSequence.clear();
    OnExitPaintSequence.clear();
    OnFinishWall.clear();
    OnBrushEvolve.clear();
    OnGetFinishMoney.clear();
  }
};
