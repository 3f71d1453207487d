/*
 * Fills the given registry by calling each area's own registration function in turn; a new area's
 * types need a call added here.
 */
#include "platform/engine_types.h"

#include "platform/anim/anim_types.h"
#include "platform/camera/camera_types.h"
#include "platform/fx/fx_types.h"
#include "platform/physics/register_physics_types.h"
#include "platform/ui/ui_types.h"

namespace engine {

void registerEngineTypes(TypeRegistry& registry) {
  registerUiTypes(registry);
  registerFxTypes(registry);
  registerAnimTypes(registry);
  registerCameraTypes(registry);
  registerPhysicsTypes(registry);
}

}  // namespace engine
