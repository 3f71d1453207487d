#include "shop/incremental_manager.h"

#include <climits>

#include "game/event_manager.h"
#include "game/record/persist_data.h"
#include "platform/core/world.h"
#include "platform/fx/haptics.h"

void IncrementalManager::IncreaseStamina() {
  PersistData& data = PersistData::Instance();
  Purchase(data.MaxBulletPowerCost, data.BulletPowerUpgradeCost, data.BulletPowerLevel);
  Upgrade(data.BulletPower, kIncrementPerLevel);
}

void IncrementalManager::IncreaseSpeed() {
  PersistData& data = PersistData::Instance();
  Purchase(data.MaxSpeedCost, data.SpeedUpgradeCost, data.SpeedLevel);
  Upgrade(data.Speed, kIncrementPerLevel);
}

void IncrementalManager::IncreaseIncome() {
  PersistData& data = PersistData::Instance();
  Purchase(data.MaxIncomeCost, data.IncomeUpgradeCost, data.IncomeLevel);
  Upgrade(data.Income, kIncrementPerLevel);
}

float IncrementalManager::GrowthFactor(float pricePaid) {
  if (pricePaid > 20000.0f) return kGrowthAbove20000;
  if (pricePaid > 1000.0f) return kGrowthAbove1000;
  if (pricePaid > 500.0f) return kGrowthAbove500;
  return kGrowthUpTo500;
}

void IncrementalManager::Purchase(int costLimit, float& currentCost, int& currentLevel) {
  world().system<engine::Haptics>().medium();
  if (currentLevel < INT_MAX) currentLevel += 1;  // a level at the top stays there
  PersistData::Instance().Money -= currentCost;
  const float factor = GrowthFactor(currentCost);
  // From the first purchase at or above the cap the price stays where it is.
  if (currentCost < static_cast<float>(costLimit)) currentCost *= factor;
}

void IncrementalManager::Upgrade(float& incremental, float incrementAmount) {
  incremental += incrementAmount;
  // The HUD redraws before the save, so it already shows the new money, level and price.
  if (EventManager::OnIncrementalUpgrade.hasSubscribers()) EventManager::OnIncrementalUpgrade.raise();
  PersistData::Instance().Save();
}
