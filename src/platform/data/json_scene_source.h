#pragma once
// The build list of the asset folder (build.json: {"scenes": ["scenes/boot.json", ...]}, index =
// build index, each scene named by its file's "name") and the scenes' contents, each read and
// checked whole before anything of it is built.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/resource_store.h"
#include "platform/core/scene_source.h"
#include "platform/data/asset_database.h"
#include "platform/data/load_problems.h"

namespace engine {

class JsonSceneSource : public SceneSource {
 public:
  explicit JsonSceneSource(std::shared_ptr<AssetDatabase> assets);

  // A source over the asset folder at `root`, its build list read; null with every problem
  // (one per line) in `error` when the build list cannot be used.
  static std::shared_ptr<JsonSceneSource> create(const std::string& root, std::string& error);

  // Reads build.json and the name of every scene it lists. On a fault the source has no scenes
  // and `problems` holds every fault found.
  bool open(LoadProblems& problems);

  int sceneCount() const override { return static_cast<int>(scenes_.size()); }
  std::string sceneName(int buildIndex) const override;
  std::optional<int> findScene(const std::string& name) const override;
  TemplateRef prepare(int buildIndex, std::string& error) override;

  // The theme a scene names (its "theme", a theme of project/palette.json), or "" for none.
  std::string sceneTheme(int buildIndex) const override;
  // Where the scene file writes its theme (1:1 when it names none).
  SourcePos sceneThemeAt(int buildIndex) const;
  // The scene file of a build index (its path in assets/), or "" when there is none.
  std::string scenePath(int buildIndex) const;
  // Adds every prefab under assets/resources/ to `store` (see AssetDatabase::loadResources).
  bool loadResources(ResourceStore& store, std::string& error);
  AssetDatabase& assets() { return *assets_; }

 private:
  struct BuildEntry {
    std::string path;
    std::string name;
    std::string theme;
    SourcePos themeAt;
  };

  std::shared_ptr<AssetDatabase> assets_;
  std::vector<BuildEntry> scenes_;
};

}  // namespace engine
