#include "platform/data/validate_files.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <unordered_set>

#include "platform/data/asset_database.h"
#include "platform/data/asset_root.h"
#include "platform/data/json_scene_source.h"

namespace fs = std::filesystem;

namespace engine {

namespace {

void checkBuild(const std::shared_ptr<AssetDatabase>& assets, LoadProblems& problems) {
  JsonSceneSource source(assets);
  if (!source.open(problems)) return;
  for (int i = 0; i < source.sceneCount(); ++i) assets->scene(source.scenePath(i), problems);
}

// The name a file goes by in messages: its path in the asset folder when it is inside it.
std::string nameOf(const fs::path& file, const fs::path& root) {
  std::error_code ec;
  fs::path rel = fs::weakly_canonical(file, ec).lexically_relative(fs::weakly_canonical(root, ec));
  if (!rel.empty() && *rel.begin() != "..") return rel.generic_string();
  return file.generic_string();
}

}  // namespace

std::vector<std::string> validateFiles(const std::vector<std::string>& paths, const std::string& root) {
  auto assets = std::make_shared<AssetDatabase>(root);
  LoadProblems problems;
  if (paths.empty()) {
    checkBuild(assets, problems);
    ResourceStore unused;
    assets->loadResources(unused, problems);
    std::vector<fs::path> files;
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec))
      // Anything but a folder is a file to check, so a FIFO or a broken link is reported, not skipped.
      if (std::error_code kind; !it->is_directory(kind) && it->path().extension() == ".json") files.push_back(it->path());
    if (ec) problems.add(root, {}, "", "cannot list the asset folder: " + ec.message());
    std::sort(files.begin(), files.end());
    for (const fs::path& f : files) {
      std::string name = nameOf(f, root);
      // project/ holds project settings (the layer table), checked by their own readers.
      if (name != "build.json" && !name.starts_with("project/")) assets->checkFile(f, name, problems);
    }
  } else {
    for (const std::string& p : paths) {
      fs::path file(p);
      // "prefabs/bottle.json" names a file of the asset folder unless there is one from here.
      std::error_code ec;
      if (file.is_relative() && !fs::exists(file, ec) && fs::exists(fs::path(root) / file, ec)) file = fs::path(root) / file;
      if (file.filename() == "build.json") {
        fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
        checkBuild(std::make_shared<AssetDatabase>(folder.string()), problems);
      } else {
        assets->checkFile(file, nameOf(file, root), problems);
      }
    }
  }
  // A file used by several others is reported once.
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const std::string& line : problems.lines())
    if (seen.insert(line).second) out.push_back(line);
  return out;
}

std::vector<std::string> validateFiles(const std::vector<std::string>& paths) { return validateFiles(paths, assetRoot()); }

}  // namespace engine
