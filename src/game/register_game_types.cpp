/*
 * Fills one type registry by passing it through nine registration functions in turn, one for each
 * area of the game, starting with the core types. Each receives the same object by reference, so a
 * new group of types needs its own call here.
 */
#include "game/register_game_types.h"

#include "combat/register_combat_types.h"
#include "game/register_core_types.h"
#include "finish/register_finish_types.h"
#include "flow/register_flow_types.h"
#include "paint/register_paint_types.h"
#include "pickups/register_pickups_types.h"
#include "player/register_player_types.h"
#include "platform/core/type_registry.h"
#include "effects/register_effect_types.h"
#include "ui/register_interface_types.h"

void registerGameTypes(engine::TypeRegistry& registry) {
  registerCoreTypes(registry);
  registerFlowTypes(registry);
  registerPlayerTypes(registry);
  registerPaintTypes(registry);
  registerPickupsTypes(registry);
  registerCombatTypes(registry);
  registerEffectTypes(registry);
  registerFinishTypes(registry);
  registerInterfaceTypes(registry);
}
