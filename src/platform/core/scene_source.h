#pragma once
// Where scenes come from: the build list and a way to prepare a scene's contents. The data
// loader implements it over the JSON files in assets/; tests implement it in code.
#include <optional>
#include <string>

#include "platform/core/template.h"

namespace engine {

class SceneSource {
 public:
  virtual ~SceneSource() = default;
  virtual int sceneCount() const = 0;
  virtual std::string sceneName(int buildIndex) const = 0;
  // Build index of the scene with this name, if the build has it.
  virtual std::optional<int> findScene(const std::string& name) const = 0;
  // The look a scene asks the window to draw it in (a theme's name), or "" for the usual one.
  virtual std::string sceneTheme(int buildIndex) const {
    (void)buildIndex;
    return {};
  }
  // Reads and checks the whole scene before anything is replaced; on failure returns null and
  // sets `error` (file, line, column, path and what was expected).
  virtual TemplateRef prepare(int buildIndex, std::string& error) = 0;
};

}  // namespace engine
