#pragma once
// A money pickup on the track. The player's first contact pays once: a regular pickup adds the
// persisted income to the persisted money, an end-game one adds to the player's in-level winnings.
// Either way a money burst showing the income appears where it was and the pickup goes.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

class CollectMoneyController : public engine::Component {
 public:
  static void reflect(engine::Fields<CollectMoneyController>& f);

  static constexpr float kBurstRise = 0.2f;  // world units above the pickup

  bool IsHit() const { return _isHit; }

 private:
  // Lifecycle steps, called by the world only.
  void onTriggerEnter(engine::Collider& other) override;

  bool _isHit = false;           // paid; the object goes at the end of the frame
  bool _isEndGameMoney = false;  // true: paid into the player's in-level winnings
};
