#pragma once
// The level's effect spawner, one per scene: money bursts labelled with the amount (gone after
// 0.65 s), the brush-evolution effect at a fixed offset under the player, and bullet bursts.
// The evolve and burst copies end as their templates do; nothing here destroys them.
#include "game/mono_singleton.h"
#include "platform/core/game_object.h"
#include "platform/core/template.h"
#include "platform/core/type_registry.h"
#include "platform/math/vec3.h"

class ParticleManager : public MonoSingleton<ParticleManager> {
 public:
  static void reflect(engine::Fields<ParticleManager>& f);

  static constexpr float kMoneyParticleLife = 0.65f;  // seconds
  static constexpr engine::Vec3 kEvolveOffset{0.75f, 1.7f, 0.23f};  // local to the parent

  // A money burst at `spawnPos` reading "+<money>$".
  void SpawnMoneyParticle(engine::Vec3 spawnPos, float money);
  // The evolve effect under `prnt`, always at kEvolveOffset (spawnPos is replaced).
  void SpawnEvolveParticle(engine::Vec3 spawnPos, engine::GameObject* prnt);
  // A bullet burst at `spawnPos`, without a parent.
  void SpawnBulletObstacleParticle(engine::Vec3 spawnPos);

 private:
  engine::TemplateRef _moneyParticle;          // holds a 3D text label in itself or a child
  engine::TemplateRef _evolveParticle;
  engine::TemplateRef _bulletExplodeParticle;
};
