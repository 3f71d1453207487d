/*
 * Adds the four flow components to the registry in one call; the two from Scripts::Managers are
 * registered under their bare class names, without the namespace.
 */
#include "flow/register_flow_types.h"

#include "flow/additive_manager.h"
#include "flow/game_manager.h"
#include "flow/input_manager.h"
#include "flow/scene_loader.h"
#include "platform/core/type_registry.h"

void registerFlowTypes(engine::TypeRegistry& registry) {
  registry.addComponent<Scripts::Managers::SceneLoader>("SceneLoader");
  registry.addComponent<Scripts::Managers::AdditiveManager>("AdditiveManager");
  registry.addComponent<GameManager>("GameManager");
  registry.addComponent<InputManager>("InputManager");
}
