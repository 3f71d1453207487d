/*
 * Makes the camera settings asset type known to the type registry by name.
 */
#include "game/register_core_types.h"

#include "camera/camera_settings.h"
#include "platform/core/type_registry.h"

void registerCoreTypes(engine::TypeRegistry& registry) {
  registry.addAsset<CameraSettings>("CameraSettings");
}
