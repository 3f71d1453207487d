/*
 * Ties each player class to a text name in the type registry, so the names here have to stay in
 * step with whatever looks the types up by text.
 */
#include "player/register_player_types.h"

#include "platform/core/type_registry.h"
#include "player/player_animation_controller.h"
#include "player/player_controller.h"
#include "player/player_movement_controller.h"
#include "player/player_settingsa.h"
#include "player/swerve_input_system.h"

void registerPlayerTypes(engine::TypeRegistry& registry) {
  registry.addComponent<PlayerController>("PlayerController");
  registry.addComponent<PlayerAnimationController>("PlayerAnimationController");
  registry.addComponent<PlayerMovementController>("PlayerMovementController");
  registry.addComponent<SwerveInputSystem>("SwerveInputSystem");
  // The settings are an asset, not a component, hence the different call.
  registry.addAsset<PlayerSettingsa>("PlayerSettingsa");
}
