// Scene loading of the world: pending loads by build index (replacing every loaded scene) or by
// name (joining them), applied at the start of a frame, and the unload that a replacement runs.
#include "platform/core/world.h"

namespace engine {

namespace {
// Destroy steps of a scene being unloaded may create objects, whose destroy steps may create more:
// the unload repeats while roots are left. 8 rounds covers any level (one is the norm); a longer
// chain is a loop, and what it still creates is left behind without a scene instead of hanging.
constexpr int kMaxUnloadRounds = 8;
}  // namespace

void World::loadScene(int buildIndex) {
  pendingSingle_ = buildIndex;
  pendingAdditive_.clear();
}

void World::loadSceneAdditive(const std::string& name) { pendingAdditive_.push_back(name); }

void World::unloadAllScenes() {
  std::vector<GameObject*> roots;
  for (auto& s : scenes_)
    for (GameObject* r : s->roots()) roots.push_back(r);
  if (!roots.empty()) removeObjects(roots);
  // Objects created by destroy steps of the old scene go too.
  for (int round = 0; round < kMaxUnloadRounds; ++round) {
    std::vector<GameObject*> rest;
    for (auto& s : scenes_)
      for (GameObject* r : s->roots()) rest.push_back(r);
    if (rest.empty()) break;
    removeObjects(rest);
  }
  scenes_.clear();
  delayedDestroys_.clear();
}

bool World::applyPendingLoad() {
  bool ok = true;
  if (pendingSingle_ >= 0) {
    int index = pendingSingle_;
    pendingSingle_ = -1;
    loadError_.clear();
    TemplateRef contents = source_ ? source_->prepare(index, loadError_) : nullptr;
    if (!contents) {
      if (loadError_.empty()) loadError_ = "no scene with build index " + std::to_string(index);
      ok = false;
    } else {
      openScene(*contents, source_->sceneName(index), index, false);
    }
  }
  std::vector<std::string> additive;
  additive.swap(pendingAdditive_);
  for (const std::string& name : additive) {
    std::optional<int> index = source_ ? source_->findScene(name) : std::nullopt;
    TemplateRef contents = index ? source_->prepare(*index, loadError_) : nullptr;
    if (!contents) {
      if (!index) loadError_ = "no scene named \"" + name + "\" in the build";
      ok = false;
      continue;
    }
    openScene(*contents, name, *index, true);
  }
  return ok;
}

Scene& World::openScene(const Template& contents, std::string name, int buildIndex, bool additive) {
  if (!additive) unloadAllScenes();
  scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
  Scene& scene = *scenes_.back();
  std::vector<GameObject*> roots = buildTemplate(contents, scene, nullptr);
  for (GameObject* r : roots)
    if (r->activeInHierarchy()) activateTree(*r);
  if (onSceneLoaded) onSceneLoaded(buildIndex, additive);
  return scene;
}

}  // namespace engine
