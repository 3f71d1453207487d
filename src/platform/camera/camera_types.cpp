/*
 * Makes Camera known to a type registry under the name "Camera".
 */
#include "platform/camera/camera_types.h"

#include "platform/camera/camera.h"
#include "platform/core/type_registry.h"

namespace engine {

void registerCameraTypes(TypeRegistry& registry) { registry.addComponent<Camera>("Camera"); }

}  // namespace engine
