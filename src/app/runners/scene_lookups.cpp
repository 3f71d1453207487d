/*
 * Answers per-frame questions about the player and the settings panels from cached handles. Both
 * queries call refresh() first, which searches the loaded scenes again only when their number or
 * one of their first roots has changed. The queries then check each handle and its object's
 * present state, since the cache holds objects, not whether they are active or open.
 */
#include "app/runners/scene_lookups.h"

#include "player/player_controller.h"
#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/world.h"
#include "ui/settings_view_panel.h"

namespace app {

void SceneLookups::refresh() {
  const auto& scenes = world_.loadedScenes();
  // found_ makes the first call search even when no scene is loaded and both lists are empty.
  bool same = found_ && firstRoots_.size() == scenes.size();
  for (std::size_t i = 0; same && i < scenes.size(); ++i) {
    const std::vector<engine::GameObject*>& roots = scenes[i]->roots();
    // A scene without roots was stored as an empty handle, so it matches only while that handle
    // still gives null.
    same = roots.empty() ? !firstRoots_[i].get() : firstRoots_[i].get() == roots.front();
  }
  if (same) return;
  found_ = true;
  firstRoots_.clear();
  players_.clear();
  panels_.clear();
  for (const auto& scene : scenes) {
    const std::vector<engine::GameObject*>& roots = scene->roots();
    firstRoots_.push_back(roots.empty() ? engine::Handle<engine::GameObject>() : roots.front()->handle());
    for (engine::GameObject* root : roots) {
      // Inactive objects are collected too, so one that is switched on later is found without
      // another search.
      for (PlayerController* p : root->getComponentsInChildren<PlayerController>(true)) players_.push_back(engine::handleOf(p));
      for (SettingsViewPanel* p : root->getComponentsInChildren<SettingsViewPanel>(true)) panels_.push_back(engine::handleOf(p));
    }
  }
}

PlayerController* SceneLookups::player() {
  refresh();
  // The first on an object active in the hierarchy, as a search of the active objects finds it.
  for (const engine::Handle<PlayerController>& handle : players_) {
    PlayerController* p = handle.get();
    // Only the component that getComponent returns for its object counts, so a second
    // PlayerController on the same object is passed over.
    if (p && p->gameObject().activeInHierarchy() && p->gameObject().getComponent<PlayerController>() == p) return p;
  }
  return nullptr;
}

bool SceneLookups::dialogOpen() {
  refresh();
  for (const engine::Handle<SettingsViewPanel>& handle : panels_)
    if (const SettingsViewPanel* panel = handle.get(); panel && panel->isActiveAndEnabled() && panel->IsOpen()) return true;
  return false;
}

}  // namespace app
