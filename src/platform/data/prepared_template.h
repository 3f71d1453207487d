#pragma once
// A prefab or a scene read from level data: its objects checked and flattened (prefab instances
// copied in with their overrides), so that building never fails and spawning reads no JSON.
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/core/template.h"
#include "platform/data/prepared_object.h"

namespace engine {

class PreparedTemplate : public Template {
 public:
  explicit PreparedTemplate(std::string path) : path_(std::move(path)) {}

  const std::string& name() const override { return name_; }
  std::vector<GameObject*> build(World& world, Scene& scene, GameObject* parent) const override;
  bool rootHasComponent(std::string_view typeName) const override;

  // The file it was read from (its path in assets/).
  const std::string& path() const { return path_; }
  // Empty until its file has been read (a prefab may refer to itself while it is being read).
  const std::vector<PreparedObject>& objects() const { return objects_; }
  // The ids its objects carry, as an instance of it exposes them ("id", "inner/id"), by slot.
  const std::unordered_map<std::string, int>& ids() const { return ids_; }

  void setContents(std::string name, std::vector<PreparedObject> objects, std::unordered_map<std::string, int> ids);
  // Drops the objects (and the references their fields hold); it builds nothing afterwards.
  void clearContents();

 private:
  std::string path_;
  std::string name_;
  std::vector<PreparedObject> objects_;
  std::unordered_map<std::string, int> ids_;
};

}  // namespace engine
