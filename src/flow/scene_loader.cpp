#include "flow/scene_loader.h"

#include "game/record/persist_data.h"
#include "flow/level_build.h"
#include "platform/core/world.h"

namespace Scripts::Managers {

// Usually the first access of the progress record, so this also loads the progress file. A stored
// index that is no level of this build (an older build with more levels, a damaged file) would
// leave the game stuck at boot on every start, so it opens the first level instead.
void SceneLoader::awake() {
  const int stored = PersistManager<PersistData>::Instance().LastSceneIndex;
  world().loadScene(LevelBuild::levelOrFirst(world(), stored, "LastSceneIndex"));
}

}  // namespace Scripts::Managers
