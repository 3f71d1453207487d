/*
 * Pairs four component classes with a string name equal to the class name, through the registry
 * the caller passes in; the function keeps no state of its own.
 */
#include "pickups/register_pickups_types.h"

#include "pickups/collect_money_controller.h"
#include "pickups/collectable.h"
#include "pickups/collectable_bottle_controller.h"
#include "pickups/paint_area_controller.h"
#include "platform/core/type_registry.h"

void registerPickupsTypes(engine::TypeRegistry& registry) {
  registry.addComponent<CollectableBottleController>("CollectableBottleController");
  registry.addComponent<Collectable>("Collectable");
  registry.addComponent<CollectMoneyController>("CollectMoneyController");
  registry.addComponent<PaintAreaController>("PaintAreaController");
}
