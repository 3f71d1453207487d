/*
 * Adds the two effect components to the type registry, each under its own class name.
 */
#include "effects/register_effect_types.h"

#include "platform/core/type_registry.h"
#include "effects/particle_manager.h"
#include "effects/particle_pool.h"

void registerEffectTypes(engine::TypeRegistry& registry) {
  registry.addComponent<ParticleManager>("ParticleManager");
  registry.addComponent<ParticlePool>("ParticlePool");
}
