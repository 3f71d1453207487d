#pragma once
// Reads scene and prefab files of an asset folder into FlatTrees, each file once. It trusts the
// engine's own check for the form of the files: what it cannot read (a bad file, a prefab cycle)
// it leaves out without a message, since the engine's check reports it.
#include <map>
#include <memory>
#include <set>
#include <string>

#include "app/level_tools/flat_tree.h"
#include "platform/data/asset_database.h"
#include "platform/data/json_document.h"

namespace app {

class LevelTree {
 public:
  explicit LevelTree(const std::string& root) : assets_(root) {}

  // The file ("scenes/level_01.json", "prefabs/player/player.json") flattened, or null.
  const FlatTree* file(const std::string& path);
  // Lets go of the file's tree and document (a scene, once checked: the prefabs it used stay).
  void forget(const std::string& path);
  // Its parsed document, or null.
  std::shared_ptr<const engine::JsonDocument> document(const std::string& path);
  const std::string& root() const { return assets_.root(); }

 private:
  class Builder;

  engine::AssetDatabase assets_;  // reads the files, with their positions
  std::map<std::string, std::shared_ptr<const engine::JsonDocument>> documents_;
  std::map<std::string, std::unique_ptr<FlatTree>> trees_;  // null: could not be read
  std::set<std::string> reading_;
};

}  // namespace app
