#pragma once
// The income pop-ups beside the player: a ring of pop-ups placed in the scene. Each money event
// shows the one at the front for 0.75 s, then it goes to the back of the list. With every pop-up
// in use a money event shows none. The pop-ups read the income taken at game start ("5.0$").
#include <vector>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"
#include "platform/math/vec3.h"

class ParticlePool : public engine::Component {
 public:
  static void reflect(engine::Fields<ParticlePool>& f);

  static constexpr float kShowTime = 0.75f;  // seconds a pop-up stays out of the list
  static constexpr engine::Vec3 kOffset{1.0f, 0.5f, 0.0f};  // world units from the player

  // Channel handlers.
  void SetInComeAmount();
  void ShowIncome();

  // The idle pop-ups, the next to show first.
  const std::vector<engine::Handle<engine::GameObject>>& IncomeParticles() const { return _incomeParticles; }
  float IncomeAmount() const { return _incomeAmount; }

 private:
  // Lifecycle steps, called by the world only.
  void start() override;
  void onEnable() override;
  void onDisable() override;

  std::vector<engine::Handle<engine::GameObject>> _incomeParticles;  // idle pop-ups; front = next
  float _incomeAmount = 0;                     // income shown, taken at game start
  engine::Handle<engine::GameObject> _incomePos;  // the player, found at start
};
