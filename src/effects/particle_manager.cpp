/*
 * Spawns one-off effects from three templates that are filled in through the reflected fields. A
 * template left empty turns its spawn call into a no-op, so callers need no check of their own.
 */
#include "effects/particle_manager.h"

#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/text/number_format.h"
#include "platform/ui/text_mesh.h"

void ParticleManager::reflect(engine::Fields<ParticleManager>& f) {
  f.field("_moneyParticle", &ParticleManager::_moneyParticle)
      .field("_evolveParticle", &ParticleManager::_evolveParticle)
      .field("_bulletExplodeParticle", &ParticleManager::_bulletExplodeParticle);
}

void ParticleManager::SpawnMoneyParticle(engine::Vec3 spawnPos, float money) {
  if (!_moneyParticle) return;
  engine::GameObject* burst = world().instantiate(*_moneyParticle, spawnPos, engine::Quat::identity(), nullptr);
  // The label is optional: a burst without a text component in it still plays, just without the
  // amount.
  if (auto* label = burst->getComponentInChildren<engine::TextMesh>()) label->setText(engine::formatComposite("+{0}$", money));
  // The removal is scheduled at the moment of spawning, so no timer or handle has to be kept here.
  world().destroy(burst, kMoneyParticleLife);
}

void ParticleManager::SpawnEvolveParticle(engine::Vec3 spawnPos, engine::GameObject* prnt) {
  if (!_evolveParticle) return;
  engine::GameObject* effect = world().instantiate(*_evolveParticle, spawnPos, engine::Quat::identity(), prnt);
  // Set after the copy has its parent, because the offset counts in the space of `prnt`.
  effect->transform().setLocalPosition(kEvolveOffset);
}

void ParticleManager::SpawnBulletObstacleParticle(engine::Vec3 spawnPos) {
  if (!_bulletExplodeParticle) return;
  world().instantiate(*_bulletExplodeParticle, spawnPos, engine::Quat::identity(), nullptr);
}
