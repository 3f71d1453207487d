/*
 * Adds the three finish components to the registry in one call, each under a name equal to its
 * class name.
 */
#include "finish/register_finish_types.h"

#include "finish/end_game_controller.h"
#include "finish/end_game_obstacle.h"
#include "finish/high_score_controller.h"
#include "platform/core/type_registry.h"

void registerFinishTypes(engine::TypeRegistry& registry) {
  registry.addComponent<EndGameController>("EndGameController");
  registry.addComponent<EndGameObstacle>("EndGameObstacle");
  registry.addComponent<HighScoreController>("HighScoreController");
}
