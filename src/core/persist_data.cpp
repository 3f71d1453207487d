#include "core/persist_data.h"

#include <variant>

namespace {
// The valid ranges of the stored values (docs/RELIABILITY.md lists them). Wide enough for any
// real play, narrow enough that the game's arithmetic on them cannot overflow.
constexpr double kMaxBuildIndex = 10000;
constexpr double kMaxAmount = 1e12;        // money and prices
constexpr double kMaxRank = 1e9;
constexpr double kMaxDistance = 1e9;       // z positions and the high score, in world units
constexpr double kMaxUpgradeValue = 1e6;   // bullet power, speed, income
constexpr double kLargestInt = 2147483647;  // upgrade levels and their limits
}  // namespace

const std::array<PersistField<PersistData>, 24>& PersistData::PersistFields() {
  using P = PersistData;
  static const std::array<PersistField<PersistData>, 24> fields{{
      {"CurrentLevel", &P::CurrentLevel, 1, P::kMaxLevel},
      {"LevelLoopStartIndex", &P::LevelLoopStartIndex, 0, kMaxBuildIndex},
      {"Money", &P::Money, 0, kMaxAmount},
      {"GiftFillAmount", &P::GiftFillAmount, 0, kMaxAmount},
      {"CurrentPlayerRank", &P::CurrentPlayerRank, 1, kMaxRank},
      {"LastSceneIndex", &P::LastSceneIndex, 0, kMaxBuildIndex},
      {"HighScoreSignPositionZ", &P::HighScoreSignPositionZ, -kMaxDistance, kMaxDistance},
      {"BulletPower", &P::BulletPower, 0, kMaxUpgradeValue},
      {"BulletPowerLevel", &P::BulletPowerLevel, 0, kLargestInt},
      {"BulletPowerUpgradeCost", &P::BulletPowerUpgradeCost, 0, kMaxAmount},
      {"MaxBulletPowerLevel", &P::MaxBulletPowerLevel, 0, kLargestInt},
      {"MaxBulletPowerCost", &P::MaxBulletPowerCost, 0, kLargestInt},
      {"Speed", &P::Speed, 0, kMaxUpgradeValue},
      {"SpeedLevel", &P::SpeedLevel, 0, kLargestInt},
      {"SpeedUpgradeCost", &P::SpeedUpgradeCost, 0, kMaxAmount},
      {"MaxSpeedLevel", &P::MaxSpeedLevel, 0, kLargestInt},
      {"MaxSpeedCost", &P::MaxSpeedCost, 0, kLargestInt},
      {"Income", &P::Income, 0, kMaxUpgradeValue},
      {"IncomeLevel", &P::IncomeLevel, 0, kLargestInt},
      {"IncomeUpgradeCost", &P::IncomeUpgradeCost, 0, kMaxAmount},
      {"MaxIncomeLevel", &P::MaxIncomeLevel, 0, kLargestInt},
      {"MaxIncomeCost", &P::MaxIncomeCost, 0, kLargestInt},
      {"HighScore", &P::HighScore, 0, kMaxDistance},
      {"HighScoreSignLastZPosition", &P::HighScoreSignLastZPosition, -kMaxDistance, kMaxDistance},
  }};
  return fields;
}

void PersistData::AdvanceLevel() {
  if (CurrentLevel < kMaxLevel) ++CurrentLevel;
}

bool PersistData::ClearInGame() {
  PersistData fresh;
  fresh.CurrentLevel = CurrentLevel;
  // Through the field table, so the reset covers exactly the persisted fields.
  for (const PersistField<PersistData>& field : PersistFields())
    std::visit([&](auto member) { this->*member = fresh.*member; }, field.member);
  return Save();
}
