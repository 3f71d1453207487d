/*
 * On awake, asks the world to add the scene that LevelBuild::AdditiveSceneName names.
 */
#include "flow/additive_manager.h"

#include <string>

#include "flow/level_build.h"
#include "platform/core/world.h"

namespace Scripts::Managers {

void AdditiveManager::awake() { world().loadSceneAdditive(std::string(LevelBuild::AdditiveSceneName)); }

}  // namespace Scripts::Managers
