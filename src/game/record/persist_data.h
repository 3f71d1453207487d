#pragma once
// The player's progress: everything that outlives a level. One record for the whole process,
// reached through PersistManager<PersistData>::Instance(); saved by the level flow and the shop.
#include <array>

#include "game/record/persist_field.h"
#include "game/record/persist_manager.h"
#include "platform/services/level_limit.h"

class PersistData : public PersistManager<PersistData> {
 public:
  static constexpr const char* TypeFullName = "PersistData";
  // The highest level number the counter reaches: a counter there (or above it, from a file)
  // stays where it is.
  static constexpr int kMaxLevel = engine::kLevelLimit;

  // Fields in file order; the defaults are those of a new player.
  int CurrentLevel = 1;           // level number shown and reported; only ever grows
  int LevelLoopStartIndex = 5;    // build index to go on with after the last scene
  float Money = 0.0f;
  float GiftFillAmount = 0.0f;    // stored only
  int CurrentPlayerRank = 1000;   // leaderboard rank
  int LastSceneIndex = 2;         // build index of the level scene last entered
  float HighScoreSignPositionZ = 0.0f;  // local z of the finish's high-score sign
  float BulletPower = 1.0f;
  int BulletPowerLevel = 1;
  float BulletPowerUpgradeCost = 50.0f;
  int MaxBulletPowerLevel = 200;
  int MaxBulletPowerCost = 1000;
  float Speed = 10.0f;            // no one reads it: the run speed comes from the movement tuning
  int SpeedLevel = 1;
  float SpeedUpgradeCost = 50.0f;
  int MaxSpeedLevel = 20;
  int MaxSpeedCost = 1000;
  float Income = 5.0f;            // money per money event
  int IncomeLevel = 1;
  float IncomeUpgradeCost = 100.0f;
  int MaxIncomeLevel = 2147483647;  // the largest int: no limit in practice
  int MaxIncomeCost = 1000;
  float HighScore = 0.0f;         // best distance run
  float HighScoreSignLastZPosition = 0.0f;  // world z of the running marker; 0 = no stored place

  // CurrentLevel + 1, or kMaxLevel at the top.
  void AdvanceLevel();

  // Resets every field to a new player's default except CurrentLevel, and saves. Returns the
  // result of the save (false when the file could not be written; the reset stands in memory).
  bool ClearInGame();

  // The 24 fields, in declaration order: the keys of the progress file.
  static const std::array<PersistField<PersistData>, 24>& PersistFields();
};
