#pragma once
// The upgrade shop: buys one level of bullet power ("stamina"), speed or income with the player's
// money. Holds no state of its own; every value lives in the progress record. It does not check
// whether a purchase is allowed: the HUD makes a button clickable only while the money covers the
// price and the level is below its limit.
#include "platform/core/component.h"

class IncrementalManager : public engine::Component {
 public:
  // Price growth factors, chosen by the price just paid.
  static constexpr float kGrowthAbove20000 = 1.02f;
  static constexpr float kGrowthAbove1000 = 1.05f;
  static constexpr float kGrowthAbove500 = 1.1f;
  static constexpr float kGrowthUpTo500 = 1.25f;
  static constexpr float kIncrementPerLevel = 1.0f;

  // Click handlers of the three upgrade buttons.
  void IncreaseStamina();
  void IncreaseSpeed();
  void IncreaseIncome();

  // Pays `currentCost` for one level: the level rises by 1, the money falls by the price before
  // growth, and the price grows while the price just paid is below `costLimit`.
  void Purchase(int costLimit, float& currentCost, int& currentLevel);
  // Raises an upgrade value, tells the HUD (OnIncrementalUpgrade) and saves the progress.
  void Upgrade(float& incremental, float incrementAmount);

  // The factor for a price just paid.
  static float GrowthFactor(float pricePaid);
};
