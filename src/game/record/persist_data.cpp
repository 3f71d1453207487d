#include "game/record/persist_data.h"

#include <limits>
#include <variant>

namespace {
// The valid ranges of the stored values (docs/RELIABILITY.md lists them): each type's own limits
// (any finite float, any int), narrowed only where the game's arithmetic would overflow or a
// value would lose its meaning: a level, a rank, an index or an upgrade level below its first,
// a price, an upgrade value or a distance run below 0. Money may be negative: a purchase with too
// little money leaves it so.
constexpr double kLargestFloat = std::numeric_limits<float>::max();
constexpr double kLargestInt = std::numeric_limits<int>::max();
constexpr double kMaxRank = 1e9;  // the leaderboard draws the rows around it as rank + row
constexpr double kMaxBulletPower = 0x1p62;  // a finish obstacle's number is lowered by it in 64 bits
}  // namespace

const std::array<PersistField<PersistData>, 24>& PersistData::PersistFields() {
  using P = PersistData;
  static const std::array<PersistField<PersistData>, 24> fields{{
      {"CurrentLevel", &P::CurrentLevel, 1, kLargestInt},
      {"LevelLoopStartIndex", &P::LevelLoopStartIndex, 0, kLargestInt},
      {"Money", &P::Money, -kLargestFloat, kLargestFloat},
      {"GiftFillAmount", &P::GiftFillAmount, 0, kLargestFloat},
      {"CurrentPlayerRank", &P::CurrentPlayerRank, 1, kMaxRank},
      {"LastSceneIndex", &P::LastSceneIndex, 0, kLargestInt},
      {"HighScoreSignPositionZ", &P::HighScoreSignPositionZ, -kLargestFloat, kLargestFloat},
      {"BulletPower", &P::BulletPower, 0, kMaxBulletPower},
      {"BulletPowerLevel", &P::BulletPowerLevel, 0, kLargestInt},
      {"BulletPowerUpgradeCost", &P::BulletPowerUpgradeCost, 0, kLargestFloat},
      {"MaxBulletPowerLevel", &P::MaxBulletPowerLevel, 0, kLargestInt},
      {"MaxBulletPowerCost", &P::MaxBulletPowerCost, 0, kLargestInt},
      {"Speed", &P::Speed, 0, kLargestFloat},
      {"SpeedLevel", &P::SpeedLevel, 0, kLargestInt},
      {"SpeedUpgradeCost", &P::SpeedUpgradeCost, 0, kLargestFloat},
      {"MaxSpeedLevel", &P::MaxSpeedLevel, 0, kLargestInt},
      {"MaxSpeedCost", &P::MaxSpeedCost, 0, kLargestInt},
      {"Income", &P::Income, 0, kLargestFloat},
      {"IncomeLevel", &P::IncomeLevel, 0, kLargestInt},
      {"IncomeUpgradeCost", &P::IncomeUpgradeCost, 0, kLargestFloat},
      {"MaxIncomeLevel", &P::MaxIncomeLevel, 0, kLargestInt},
      {"MaxIncomeCost", &P::MaxIncomeCost, 0, kLargestInt},
      {"HighScore", &P::HighScore, 0, kLargestFloat},
      {"HighScoreSignLastZPosition", &P::HighScoreSignLastZPosition, -kLargestFloat, kLargestFloat},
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
