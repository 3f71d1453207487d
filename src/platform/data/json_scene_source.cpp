/*
 * Turns build.json into an indexed list of scenes and fetches a scene's contents when asked.
 * open() fills the list with each scene's path, name and theme; until it succeeds the list is
 * empty and no index is valid. prepare() then takes the path from the list and gets the contents
 * from the asset database. Problems are gathered in a LoadProblems and turned into text for
 * callers that take an error string.
 */
#include "platform/data/json_scene_source.h"

#include "platform/data/document_context.h"
#include "platform/data/json_document.h"

namespace engine {

namespace {
constexpr const char* kBuildFile = "build.json";
constexpr const char* kBuildShape = "{\"scenes\": [\"scenes/boot.json\", ...]}";
}  // namespace

JsonSceneSource::JsonSceneSource(std::shared_ptr<AssetDatabase> assets) : assets_(std::move(assets)) {}

// Writes `error` only on failure; on success it keeps whatever the caller had in it.
std::shared_ptr<JsonSceneSource> JsonSceneSource::create(const std::string& root, std::string& error) {
  auto source = std::make_shared<JsonSceneSource>(std::make_shared<AssetDatabase>(root));
  LoadProblems problems;
  if (!source->open(problems)) {
    error = problems.text();
    return nullptr;
  }
  return source;
}

bool JsonSceneSource::open(LoadProblems& problems) {
  scenes_.clear();
  // The caller's list may already hold problems, so success is judged by whether it grew, not by
  // whether it is empty.
  const std::size_t start = problems.size();
  std::shared_ptr<const JsonDocument> doc = assets_->document(kBuildFile, problems, "build list");
  if (!doc) return false;
  DocumentContext ctx(*doc, problems, assets_.get());
  const Json& root = doc->root();
  const Json* list = nullptr;
  if (root.is_object())
    for (const auto& [key, v] : root.get_ref<const Json::object_t&>()) {
      // The reader refuses duplicate keys, so at most one member matches.
      if (key == "scenes") {
        list = &v;
        continue;
      }
      ChildScope at(ctx, key, v);
      ctx.errorAtKey("unknown key \"" + key + "\" (expected " + kBuildShape + ")");
    }
  if (!list) {
    ctx.error(std::string("expected ") + kBuildShape);
    return false;
  }
  ChildScope at(ctx, "scenes", *list);
  if (!list->is_array()) {
    ctx.error("expected a list of scene files");
    return false;
  }
  // Does not return: the loop below has nothing to do, and the added problem makes the final check
  // fail.
  if (list->empty()) ctx.error("the build lists no scenes (index 0 is the scene the game starts with)");
  std::vector<BuildEntry> scenes;
  for (std::size_t i = 0; i < list->size(); ++i) {
    // Must stay a reference, since the document finds positions by a value's address and a copy
    // would have none.
    const Json& entry = (*list)[i];
    ChildScope item(ctx, i, entry);
    if (!entry.is_string()) {
      ctx.error("expected the path of a scene file, such as \"scenes/level_01.json\"");
      continue;
    }
    std::optional<AssetDatabase::SceneHeading> heading = assets_->sceneHeading(entry.get<std::string>(), problems, &ctx);
    if (!heading) continue;
    const std::string* name = &heading->name;
    // findScene() returns the first match, so a second scene of the same name could not be reached
    // by name.
    for (std::size_t j = 0; j < scenes.size(); ++j)
      if (scenes[j].name == *name) {
        ctx.error("scene name \"" + *name + "\" is also the name of build index " + std::to_string(j) + " (" +
                  scenes[j].path + ")");
        break;
      }
    scenes.push_back({entry.get<std::string>(), std::move(heading->name), std::move(heading->theme), heading->themeAt});
  }
  // The list is published whole or not at all. Faulty entries were skipped above only so that
  // later ones could be checked too.
  if (problems.size() != start) return false;
  scenes_ = std::move(scenes);
  return true;
}

// Like the other lookups by index, answers an index outside the list, negative ones included, with
// an empty result.
std::string JsonSceneSource::sceneName(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= sceneCount()) return {};
  return scenes_[buildIndex].name;
}

std::string JsonSceneSource::sceneTheme(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= sceneCount()) return {};
  return scenes_[buildIndex].theme;
}

SourcePos JsonSceneSource::sceneThemeAt(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= sceneCount()) return {};
  return scenes_[buildIndex].themeAt;
}

std::string JsonSceneSource::scenePath(int buildIndex) const {
  if (buildIndex < 0 || buildIndex >= sceneCount()) return {};
  return scenes_[buildIndex].path;
}

std::optional<int> JsonSceneSource::findScene(const std::string& name) const {
  for (std::size_t i = 0; i < scenes_.size(); ++i)
    if (scenes_[i].name == name) return static_cast<int>(i);
  return std::nullopt;
}

// With three scenes, index 3 is refused with "no scene with build index 3 (the build has 3)".
// `error` is left alone on success.
TemplateRef JsonSceneSource::prepare(int buildIndex, std::string& error) {
  if (buildIndex < 0 || buildIndex >= sceneCount()) {
    error = "no scene with build index " + std::to_string(buildIndex) + " (the build has " +
            std::to_string(sceneCount()) + ")";
    return nullptr;
  }
  LoadProblems problems;
  std::shared_ptr<const PreparedTemplate> scene = assets_->scene(scenes_[buildIndex].path, problems);
  if (!scene) {
    error = problems.text();
    return nullptr;
  }
  return scene;
}

bool JsonSceneSource::loadResources(ResourceStore& store, std::string& error) {
  LoadProblems problems;
  if (assets_->loadResources(store, problems)) return true;
  error = problems.text();
  return false;
}

}  // namespace engine
