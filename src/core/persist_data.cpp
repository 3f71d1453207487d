#include "core/persist_data.h"

const std::array<PersistField<PersistData>, 24>& PersistData::PersistFields() {
  using P = PersistData;
  static const std::array<PersistField<PersistData>, 24> fields{{
      {"CurrentLevel", &P::CurrentLevel},
      {"LevelLoopStartIndex", &P::LevelLoopStartIndex},
      {"Money", &P::Money},
      {"GiftFillAmount", &P::GiftFillAmount},
      {"CurrentPlayerRank", &P::CurrentPlayerRank},
      {"LastSceneIndex", &P::LastSceneIndex},
      {"HighScoreSignPositionZ", &P::HighScoreSignPositionZ},
      {"BulletPower", &P::BulletPower},
      {"BulletPowerLevel", &P::BulletPowerLevel},
      {"BulletPowerUpgradeCost", &P::BulletPowerUpgradeCost},
      {"MaxBulletPowerLevel", &P::MaxBulletPowerLevel},
      {"MaxBulletPowerCost", &P::MaxBulletPowerCost},
      {"Speed", &P::Speed},
      {"SpeedLevel", &P::SpeedLevel},
      {"SpeedUpgradeCost", &P::SpeedUpgradeCost},
      {"MaxSpeedLevel", &P::MaxSpeedLevel},
      {"MaxSpeedCost", &P::MaxSpeedCost},
      {"Income", &P::Income},
      {"IncomeLevel", &P::IncomeLevel},
      {"IncomeUpgradeCost", &P::IncomeUpgradeCost},
      {"MaxIncomeLevel", &P::MaxIncomeLevel},
      {"MaxIncomeCost", &P::MaxIncomeCost},
      {"HighScore", &P::HighScore},
      {"HighScoreSignLastZPosition", &P::HighScoreSignLastZPosition},
  }};
  return fields;
}

bool PersistData::ClearInGame() {
  PersistData fresh;
  fresh.CurrentLevel = CurrentLevel;
  // Through the file's own text, so the reset covers exactly the persisted fields.
  PersistFromJson(*this, PersistToJson(fresh));
  return Save();
}
