#pragma once
// A build list made in code: each scene is a template (usually a FunctionTemplate) under a name.
// Tests and tools use it where the JSON level data would be too much.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/scene_source.h"

namespace engine {

class CodeSceneSource : public SceneSource {
 public:
  // Appends a scene at the next build index and returns that index.
  int add(std::string name, TemplateRef contents);
  int add(std::string name, FunctionTemplate::BuildFn build);

  int sceneCount() const override { return static_cast<int>(scenes_.size()); }
  std::string sceneName(int buildIndex) const override;
  std::optional<int> findScene(const std::string& name) const override;
  TemplateRef prepare(int buildIndex, std::string& error) override;

  // How many times each scene was prepared (loaded), by build index.
  int loadCount(int buildIndex) const;

 private:
  struct Entry {
    std::string name;
    TemplateRef contents;
    int loads = 0;
  };
  bool valid(int buildIndex) const { return buildIndex >= 0 && buildIndex < sceneCount(); }

  std::vector<Entry> scenes_;
};

}  // namespace engine
