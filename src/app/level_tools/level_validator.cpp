/*
 * Runs the engine's file check and the game's own rules over level data and returns the problems
 * as text lines. Named paths are sorted by kind: the layer table and the palette go to their
 * readers, the rest to the engine's check and then to GameDataCheck. Without paths the whole build
 * list is walked, one scene at a time. GameDataCheck flattens each file through its LevelTree and
 * picks the rules by component type, appending to the caller's list.
 */
#include "app/level_tools/level_validator.h"

#include <filesystem>
#include <unordered_set>

#include <nlohmann/json.hpp>

#include "app/level_tools/level_tree.h"
#include "game/game_layers.h"
#include "finish/end_game_controller.h"
#include "paint/player_stack_controller.h"
#include "platform/core/resource_store.h"
#include "platform/data/asset_root.h"
#include "platform/data/json_scene_source.h"
#include "platform/data/palette_reader.h"
#include "platform/data/validate_files.h"
#include "platform/physics/layer_settings_loader.h"
#include "player/player_controller.h"

namespace fs = std::filesystem;

namespace app {
namespace {

using Json = engine::Json;

constexpr const char* kLayersFile = "project/layers.json";
constexpr int kMinimumScenes = 6;  // boot, "Additive Scene", levels from 2, the loop back to 5

// Compares exact type names, so a new collider type has to be added here before it counts as a
// finish contact.
bool isCollider(const std::string& type) { return type == "BoxCollider" || type == "SphereCollider" || type == "MeshCollider"; }

// The build list of the folder at `root`, opened, or null when it cannot be (the engine's check
// reports why).
std::shared_ptr<engine::JsonSceneSource> openBuild(const std::string& root) {
  engine::LoadProblems ignored;
  auto source = std::make_shared<engine::JsonSceneSource>(std::make_shared<engine::AssetDatabase>(root));
  return source->open(ignored) ? source : nullptr;
}

// The game's checks over flattened files of one asset folder.
class GameDataCheck {
 public:
  // Keeps a reference to the caller's list, which must outlive this object.
  GameDataCheck(const std::string& root, std::vector<std::string>& out) : tree_(root), out_(out) {}

  // Over the build list of this folder, opened (null when it cannot be read).
  void build() { build(openBuild(tree_.root()).get()); }
  void build(const engine::JsonSceneSource* opened) {
    if (!opened) return;
    const engine::JsonSceneSource& source = *opened;
    std::shared_ptr<const engine::JsonDocument> doc = tree_.document("build.json");
    // The document is fetched here only to give messages a position; without a "scenes" member
    // they fall back to a default position.
    const Json* scenes = doc && doc->root().is_object() && doc->root().contains("scenes") ? &doc->root()["scenes"] : nullptr;
    const FlatTree::Place at{"build.json", "/scenes", scenes ? doc->positionOf(*scenes) : engine::SourcePos{}};
    // The loop start falls back to the first level, so a short build still plays.
    if (source.sceneCount() < kMinimumScenes)
      warn(at, "the build lists " + std::to_string(source.sceneCount()) + " scenes; it needs at least " +
                  std::to_string(kMinimumScenes) + " (0 the boot scene, 1 \"Additive Scene\", the levels from 2, the loop back to 5)");
    if (!source.findScene("Additive Scene"))
      add(at, "no scene of the build is named \"Additive Scene\" (the shared scene the levels load by name)");
    // One scene's tree at a time: all of them at once would be the run's peak of memory.
    for (int i = 0; i < source.sceneCount(); ++i) {
      file(source.scenePath(i));
      // Messages are finished strings by now, so nothing kept points into the forgotten tree. The
      // prefabs stay cached for the next scene.
      tree_.forget(source.scenePath(i));
    }
  }

  void file(const std::string& path) {
    // A file without a tree is passed over silently, as the engine's check reports it.
    if (const FlatTree* t = tree_.file(path)) objects(*t);
  }

 private:
  void add(const FlatTree::Place& at, const std::string& message) {
    // An empty path is written as "/" because isWarning() looks for a path that starts with a
    // slash.
    out_.push_back(engine::LoadProblems::format(at.file, at.pos, at.path.empty() ? "/" : at.path, message));
  }
  // What the game can play with, though not as designed.
  void warn(const FlatTree::Place& at, const std::string& message) { add(at, std::string(LevelValidator::kWarning) + message); }
  // Where a field is written, else where its component is.
  static const FlatTree::Place& placeOf(const FlatTree::Component& c, std::string_view field) {
    const FlatTree::Field* f = c.field(field);
    return f ? f->place : c.place;
  }

  // Inactive objects are visited too; the rules that care about activity test it themselves.
  void objects(const FlatTree& t) {
    for (int i = 0; i < static_cast<int>(t.objects.size()); ++i)
      for (const auto& shared : t.objects[static_cast<std::size_t>(i)].components) {
        const FlatTree::Component& c = *shared;
        if (c.type == "PlayerStackController") stack(t, i, c);
        // A PaintAreaController on another layer is no entry and is not checked.
        if (c.type == "PaintAreaController" && t.objects[static_cast<std::size_t>(i)].layer == GameLayers::PaintEnter) paintEntry(t, i, c);
        if (c.type == "EndGameController") finish(t, i, c);
        if (c.type == "InGameUIManager" || c.type == "EndGameUIManager") referencesSet(c);
      }
  }

  // Compares the player's box and brush levels with what the scene and resources/ provide. Values
  // the file leaves out come from a default-built PlayerStackController, so the check judges the
  // numbers the class starts with.
  void stack(const FlatTree& t, int player, const FlatTree::Component& c) {
    const PlayerStackController defaults;
    int capacity = defaults.StackBoxCapacity();
    if (const FlatTree::Field* f = c.field("_stackBoxCapacity"); f && f->value->is_number_integer()) capacity = f->value->get<int>();
    const FlatTree::Field* holder = c.field("_stackHolder");
    // An unset holder is an error, while too few slots is only a warning: a capacity of 10 over a
    // box with 8 children warns. A holder that does not resolve to an object of this tree is
    // passed over, since there are no children to count.
    if (!holder || holder->isNull()) {
      add(placeOf(c, "_stackHolder"), "PlayerStackController._stackHolder is not set: the box has no slots for its " +
                                          std::to_string(capacity) + " pickups");
    } else if (const int box = t.objects[static_cast<std::size_t>(player)].refOf(*holder); box >= 0 && t.childCount(box) < capacity) {
      // The pickups beyond the slots are counted but not shown: the level still plays.
      warn(placeOf(c, "_stackBoxCapacity"), "_stackBoxCapacity is " + std::to_string(capacity) + " but the box \"" +
                                               t.objects[static_cast<std::size_t>(box)].name + "\" (_stackHolder) has " +
                                               std::to_string(t.childCount(box)) + " slots");
    }

    std::vector<int> steps = defaults.EvolutionSteps();
    if (const FlatTree::Field* f = c.field("EvolutionSteps"); f && f->value->is_array()) {
      // An array in the file replaces the default steps as a whole; entries that are not integers
      // are skipped.
      steps.clear();
      for (const Json& v : *f->value)
        if (v.is_number_integer()) steps.push_back(v.get<int>());
    }
    const FlatTree::Place& stepsAt = placeOf(c, "EvolutionSteps");
    // Equal neighbours fail as well, and only the first fault is told: 0, 10, 10, 5 reports that
    // 10 follows 10 and stops. Starting at 1 also makes an empty list harmless.
    for (std::size_t i = 1; i < steps.size(); ++i)
      if (steps[i] <= steps[i - 1]) {
        add(stepsAt, "EvolutionSteps must rise: " + std::to_string(steps[i]) + " follows " + std::to_string(steps[i - 1]));
        break;
      }
    // Each step is one brush level: three steps give levels 0 to 2, which need three models and
    // three bullets.
    const int levels = static_cast<int>(steps.size());
    if (levels == 0) return;
    brushModels(t, player, levels, stepsAt);
    bullets(levels, stepsAt);
  }

  void brushModels(const FlatTree& t, int player, int levels, const FlatTree::Place& stepsAt) {
    int group = -1;
    // The player itself may carry the group. Starting at its index is enough because descendants
    // come later in the list.
    for (int i = player; i < static_cast<int>(t.objects.size()) && group < 0; ++i)
      if ((i == player || t.isDescendant(i, player)) && t.objects[static_cast<std::size_t>(i)].component("BrushGroupController"))
        group = i;
    if (group < 0) {
      add(t.objects[static_cast<std::size_t>(player)].place,
          "the player has no BrushGroupController below it, so no brush model for its " + std::to_string(levels) + " brush levels");
      return;
    }
    int models = 0;
    // Only direct children of the group are models. One without a BrushController gets its own
    // message but still counts, so it does not cause a shortage message as well.
    for (int i = group + 1; i < static_cast<int>(t.objects.size()); ++i) {
      const FlatTree::Object& o = t.objects[static_cast<std::size_t>(i)];
      if (o.parent != group) continue;
      ++models;
      if (!o.component("BrushController"))
        add(o.place, "\"" + o.name + "\" is a child of the brush group but no brush model (it has no BrushController)");
    }
    if (models < levels)
      add(stepsAt, "EvolutionSteps gives " + std::to_string(levels) + " brush levels (evolution indices 0.." +
                       std::to_string(levels - 1) + ") but the brush group \"" + t.objects[static_cast<std::size_t>(group)].name +
                       "\" has " + std::to_string(models) + " brush models");
  }

  void bullets(int levels, const FlatTree::Place& stepsAt) {
    // Loading resources/ is costly next to the other rules, so the count is kept for later
    // players; -1 means not counted yet. A failed load counts as 0, and the store is dropped once
    // the templates are counted.
    if (bulletCount_ < 0) {
      engine::AssetDatabase assets(tree_.root());
      engine::ResourceStore store;
      engine::LoadProblems ignored;
      bulletCount_ = assets.loadResources(store, ignored) ? static_cast<int>(store.loadAll("BulletController").size()) : 0;
    }
    // A brush level without a bullet shoots nothing: the level still plays.
    if (bulletCount_ < levels)
      warn(stepsAt, std::to_string(levels) + " brush levels need a bullet template each, but resources/ holds " +
                       std::to_string(bulletCount_) + " (prefabs with a BulletController on the root)");
  }

  // Depth-first below `root` (itself excluded), active objects only, as the paint area looks.
  template <class Test>
  static int firstActiveBelow(const FlatTree& t, int root, Test test) {
    // Descendants have larger indices, so the scan starts after the root. Activity is tested up
    // through every ancestor, so below an inactive root nothing is found.
    for (int i = root + 1; i < static_cast<int>(t.objects.size()); ++i)
      if (t.isDescendant(i, root) && t.activeInHierarchy(i) && test(t.objects[static_cast<std::size_t>(i)])) return i;
    return -1;
  }

  // Checks an entry for its exit marker and its paint surface. A missing exit does not end the
  // check, so both faults can show in one run.
  void paintEntry(const FlatTree& t, int entry, const FlatTree::Component& c) {
    const std::string& name = t.objects[static_cast<std::size_t>(entry)].name;
    if (firstActiveBelow(t, entry, [](const FlatTree::Object& o) { return o.layer == GameLayers::PaintExit; }) < 0)
      add(c.place, "the paint entry \"" + name + "\" has no exit marker (an active object on layer 20) below it");
    // The surface is found by its collider alone, whatever its layer, so that a surface on the
    // wrong layer can be named below. Only the first one found is judged.
    const int surface = firstActiveBelow(t, entry, [](const FlatTree::Object& o) { return o.component("MeshCollider") != nullptr; });
    if (surface < 0) {
      add(c.place, "the paint entry \"" + name + "\" has no paint surface (an active MeshCollider on layer 13) below it");
      return;
    }
    const FlatTree::Object& s = t.objects[static_cast<std::size_t>(surface)];
    if (s.layer != GameLayers::Hair)
      add(s.place, "the paint surface \"" + s.name + "\" of the paint entry \"" + name + "\" is on layer " +
                       std::to_string(s.layer) + ", not 13 (\"Hair\"): the brush earns nothing there");
  }

  // Counts the active finish-ground objects from the root down, the root included. An object with
  // two colliders counts once, as the loop over its components stops at the first.
  static int finishGroundContacts(const FlatTree& t, int root) {
    int n = 0;
    for (int i = root; i < static_cast<int>(t.objects.size()); ++i) {
      const FlatTree::Object& o = t.objects[static_cast<std::size_t>(i)];
      if (i != root && !t.isDescendant(i, root)) continue;
      if (o.layer != GameLayers::FinishGround || !t.activeInHierarchy(i)) continue;
      for (const auto& c : o.components)
        if (isCollider(c->type)) {
          ++n;
          break;
        }
    }
    return n;
  }

  // Expects a value of the form {"prefab": "path"}. Null covers an absent field, another form and
  // an unreadable file alike; the tree belongs to tree_, which reads each prefab once.
  const FlatTree* prefabOf(const FlatTree::Component& c, std::string_view field) {
    const FlatTree::Field* f = c.field(field);
    if (!f || !f->value->is_object() || !f->value->contains("prefab") || !(*f->value)["prefab"].is_string()) return nullptr;
    return tree_.file((*f->value)["prefab"].get<std::string>());
  }

  void finish(const FlatTree& t, int wall, const FlatTree::Component& c) {
    referencesSet(c);
    const FlatTree* segment = prefabOf(c, "_spawnFinishGround");
    if (!segment || segment->objects.empty()) return;  // not set: reported above
    // Object 0 is the segment prefab's root, so this covers the whole prefab.
    const int perSegment = finishGroundContacts(*segment, 0);
    const int extra = finishGroundContacts(t, wall);
    // Every floor segment is a copy of the same prefab, hence the product. With 10 segments of 1
    // contact and 2 more below the wall this would be 10 * 1 + 2 = 12.
    const int contacts = EndGameController::kFloorSegmentCount * perSegment + extra;
    // The index counts from 0 and contacts from 1: a winning index of 11 would mean the 12th
    // contact, which the 12 above just reach.
    const int winning = PlayerController::kWinningTileIndex + 1;
    if (contacts < winning)
      add(placeOf(c, "_spawnFinishGround"),
          "the finish gives " + std::to_string(contacts) + " finish-ground contacts (" +
              std::to_string(EndGameController::kFloorSegmentCount) + " floor segments with " + std::to_string(perSegment) +
              " each, " + std::to_string(extra) + " more below the finish wall) but the level is won on contact " +
              std::to_string(winning) + ": add a finish-ground trigger (layer 19) beyond the last segment");
    // An unset row gives null here and was already reported by referencesSet(). One
    // EndGameObstacle anywhere in the prefab is enough.
    if (const FlatTree* row = prefabOf(c, "_finishObstacle")) {
      bool any = false;
      for (const FlatTree::Object& o : row->objects) any = any || o.component("EndGameObstacle");
      if (!any) add(placeOf(c, "_finishObstacle"), "the obstacle row \"" + row->file + "\" holds no EndGameObstacle");
    }
  }

  // Takes the field list from the type registry, so a reference field added to a registered type
  // is checked without a change here. Types the registry does not know are skipped.
  void referencesSet(const FlatTree::Component& c) {
    const engine::ComponentTypeInfo* type = engine::TypeRegistry::global().findComponent(c.type);
    if (!type) return;
    for (const engine::FieldInfo& f : type->fields) {
      // Reference fields are told from the others by the word "reference" in their expected-value
      // text; changing that wording would switch this rule off for them.
      if (f.expected.find("reference") == std::string::npos) continue;
      const FlatTree::Field* given = c.field(f.name);
      if (!given || given->isNull()) add(given ? given->place : c.place, c.type + "." + f.name + " is not set");
    }
  }

  LevelTree tree_;
  std::vector<std::string>& out_;
  int bulletCount_ = -1;  // bullet templates in resources/, counted once
};

// "prefabs/bottle.json" names a file of the asset folder unless there is one from here.
fs::path onDisk(const std::string& p, const std::string& root) {
  fs::path file(p);
  std::error_code ec;
  // The path from the working directory wins over the asset folder. A name found in neither is
  // returned as given.
  if (file.is_relative() && !fs::exists(file, ec) && fs::exists(fs::path(root) / file, ec)) file = fs::path(root) / file;
  return file;
}

// The file's path in the asset folder, when it is inside it.
std::optional<std::string> inFolder(const fs::path& file, const std::string& root) {
  std::error_code ec;
  // Both sides are made canonical first, so links and ".." do not hide that a file is inside, and
  // a file that does not exist still gets a path. With root "/a/data", "/a/data/x.json" gives
  // "x.json", while "/a/b.json" gives "../b.json" and is turned away.
  const fs::path rel = fs::weakly_canonical(file, ec).lexically_relative(fs::weakly_canonical(root, ec));
  if (rel.empty() || *rel.begin() == "..") return std::nullopt;
  return rel.generic_string();
}

// The project's layer table, read as the game reads it at start.
void checkLayers(const fs::path& file, const std::string& name, std::vector<std::string>& lines) {
  std::error_code ec;
  // The status of the link itself is asked, so a link to a missing target is not called missing
  // here but goes on to the reader.
  if (!fs::exists(fs::symlink_status(file, ec))) {
    lines.push_back(engine::LoadProblems::format(name, {}, "/", "the file is missing: the layer names and which layers touch are read from it"));
    return;
  }
  const engine::LayerSettingsLoad loaded = engine::loadLayerSettings(file, name);
  if (!loaded.settings) lines.push_back(loaded.error);
}

// The levels' palette, read as the window reads it at start, and the themes the build's scenes
// name (`build`: the build list opened, null when it cannot be, a fault the engine check reports).
void checkPalette(const std::string& root, const engine::JsonSceneSource* build, std::vector<std::string>& lines) {
  const engine::PaletteLoad loaded = engine::loadProjectPalette(root);
  // Without a palette there is nothing to compare the scenes' themes with, so its error stands
  // alone.
  if (!loaded.palette) return lines.push_back(loaded.error);
  if (!build) return;
  const std::vector<std::string> unknown = engine::unknownSceneThemes(*build, *loaded.palette);
  lines.insert(lines.end(), unknown.begin(), unknown.end());
}

}  // namespace

std::vector<std::string> LevelValidator::check(const std::vector<std::string>& paths, const std::string& root,
                                               std::shared_ptr<engine::JsonSceneSource>* opened) {
  // Project files (the layer table) have their own reader; every other file is level data.
  std::vector<std::string> levelFiles;
  std::vector<std::string> lines;
  for (const std::string& p : paths) {
    // The key is the normal path inside the folder, so the project files are recognised however
    // the caller spelled them.
    const std::optional<std::string> key = inFolder(onDisk(p, root), root);
    if (key && *key == kLayersFile) checkLayers(onDisk(p, root), *key, lines);
    else if (key && *key == engine::kPaletteFile) checkPalette(root, openBuild(root).get(), lines);
    else levelFiles.push_back(p);
  }
  // When only project files were named, levelFiles is empty, and going on would make the same
  // validateFiles() call as a check of the whole folder.
  if (!paths.empty() && levelFiles.empty()) return lines;
  const std::vector<std::string> fileLines = engine::validateFiles(levelFiles, root);
  lines.insert(lines.end(), fileLines.begin(), fileLines.end());
  if (paths.empty()) {
    // One opening of the build list for the checks below and the run that may follow.
    std::shared_ptr<engine::JsonSceneSource> build = openBuild(root);
    checkLayers(fs::path(root) / kLayersFile, kLayersFile, lines);
    checkPalette(root, build.get(), lines);
    GameDataCheck(root, lines).build(build.get());
    // Set only when no paths were given, and null if the build list did not open. The move comes
    // last because the checks above still use the pointer.
    if (opened) *opened = std::move(build);
  } else {
    // One checker serves all named files, so shared prefabs are read and bullets counted once.
    GameDataCheck check(root, lines);
    for (const std::string& p : levelFiles) {
      const fs::path file = onDisk(p, root);
      if (file.filename() == "build.json") {
        // A bare "build.json" has an empty parent path, which stands for the current folder.
        const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
        // A build list is checked against the folder it lies in, which may differ from root, so it
        // gets a checker of its own.
        GameDataCheck(folder.string(), lines).build();
        continue;
      }
      // A file outside the asset folder is checked by the engine only: its references name files
      // of the asset folder that the game checks would need it to be in.
      if (std::optional<std::string> key = inFolder(file, root)) check.file(*key);
    }
  }
  std::vector<std::string> out;
  // A fault in a prefab comes up again in each scene that uses it, with the same file and place,
  // so equal lines are kept once, in order of first appearance.
  std::unordered_set<std::string> seen;
  for (const std::string& line : lines)
    if (seen.insert(line).second) out.push_back(line);
  return out;
}

std::vector<std::string> LevelValidator::check(const std::vector<std::string>& paths) { return check(paths, engine::assetRoot()); }

// Reads the warning mark back out of a formatted line. A line without ": at /" is never a warning.
bool LevelValidator::isWarning(const std::string& line) {
  const std::size_t at = line.find(": at /");
  if (at == std::string::npos) return false;
  // The 6 skips ": at /", and the next ": " ends the path. In "x: at /scenes: M" the mark is at 1,
  // the search starts at 7 and finds 13, so the message begins at 15.
  const std::size_t message = line.find(": ", at + 6);
  return message != std::string::npos && line.compare(message + 2, kWarning.size(), kWarning) == 0;
}

}  // namespace app
