/*
 * Ties each effect component to the string under which the type registry knows it.
 */
#include "ui/register_effect_types.h"

#include "platform/core/type_registry.h"
#include "ui/particle_manager.h"
#include "ui/particle_pool.h"

void registerEffectTypes(engine::TypeRegistry& registry) {
  registry.addComponent<ParticleManager>("ParticleManager");
  registry.addComponent<ParticlePool>("ParticlePool");
}
