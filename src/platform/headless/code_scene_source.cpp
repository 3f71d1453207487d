/*
 * Keeps scenes in an append-only list, so an index handed out by add stays valid. Lookups by a bad
 * index yield an empty name, a zero count or a null template with an error.
 */
#include "platform/headless/code_scene_source.h"

#include <memory>

namespace engine {

int CodeSceneSource::add(std::string name, TemplateRef contents) {
  scenes_.push_back({std::move(name), std::move(contents), 0});
  return sceneCount() - 1;
}

int CodeSceneSource::add(std::string name, FunctionTemplate::BuildFn build) {
  // The name is still needed on the next line, so it is not moved here.
  auto contents = std::make_shared<FunctionTemplate>(name, std::move(build));
  return add(std::move(name), std::move(contents));
}

std::string CodeSceneSource::sceneName(int buildIndex) const { return valid(buildIndex) ? scenes_[buildIndex].name : ""; }

std::optional<int> CodeSceneSource::findScene(const std::string& name) const {
  // With duplicate names the lowest index wins.
  for (int i = 0; i < sceneCount(); ++i)
    if (scenes_[i].name == name) return i;
  return std::nullopt;
}

TemplateRef CodeSceneSource::prepare(int buildIndex, std::string& error) {
  if (!valid(buildIndex)) {
    error = "no scene with build index " + std::to_string(buildIndex) + " (the build has " + std::to_string(sceneCount()) + ")";
    return nullptr;
  }
  // Only successful requests count; a bad index returned above.
  ++scenes_[buildIndex].loads;
  return scenes_[buildIndex].contents;
}

int CodeSceneSource::loadCount(int buildIndex) const { return valid(buildIndex) ? scenes_[buildIndex].loads : 0; }

}  // namespace engine
