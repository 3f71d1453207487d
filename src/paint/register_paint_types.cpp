/*
 * Adds the colour stack, the single brush and the brush group to the registry, each under a string
 * equal to its class name.
 */
#include "paint/register_paint_types.h"

#include "paint/brush_controller.h"
#include "paint/brush_group_controller.h"
#include "paint/player_stack_controller.h"
#include "platform/core/type_registry.h"

void registerPaintTypes(engine::TypeRegistry& registry) {
  registry.addComponent<PlayerStackController>("PlayerStackController");
  registry.addComponent<BrushController>("BrushController");
  registry.addComponent<BrushGroupController>("BrushGroupController");
}
