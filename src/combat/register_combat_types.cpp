/*
 * Ties five combat components to the text names the registry knows them by. Each name is a
 * separate string, so renaming a class in C++ does not change it.
 */
#include "combat/register_combat_types.h"

#include "combat/bullet_controller.h"
#include "combat/gate_controller.h"
#include "combat/gate_group_controller.h"
#include "combat/obstacles.h"
#include "combat/player_attack_controller.h"
#include "platform/core/type_registry.h"

void registerCombatTypes(engine::TypeRegistry& registry) {
  registry.addComponent<PlayerAttackController>("PlayerAttackController");
  registry.addComponent<BulletController>("BulletController");
  registry.addComponent<GateController>("GateController");
  registry.addComponent<GateGroupController>("GateGroupController");
  registry.addComponent<Obstacles>("Obstacles");
}
