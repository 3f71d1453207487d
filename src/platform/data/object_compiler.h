#pragma once
// Turns the objects of one scene or prefab file into a flat PreparedObject list. First every
// object is read (prefab instances copied in, overrides placed, ids collected), then every
// component field, so that a field may refer to any object of the file.
#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/data/document_context.h"
#include "platform/data/prepared_object.h"

namespace engine {

class AssetDatabase;
class PreparedTemplate;

class ObjectCompiler {
 public:
  ObjectCompiler(DocumentContext& ctx, AssetDatabase& assets);

  // Reads the object (or prefab instance) at the context's current value under `parent` (an
  // index, or -1 for a root). Returns its index, or -1 when it could not be placed.
  int addObject(int parent);
  // Reads every component field met so far; call once all objects of the file are added.
  void compileFields();

  std::vector<PreparedObject>& objects() { return objects_; }
  // Ids the file offers to an instance of it ("id", and "instance/inner" through its instances).
  std::unordered_map<std::string, int> exportedIds() const;

 private:
  struct IdEntry {
    int slot;  // -1 for an instance whose prefab could not be read: references to it stay quiet
    const Json* at;  // the id's value in the file (its line and column are found only for a message)
  };
  struct PendingFields {
    int object;
    std::size_t component;
    std::string path;  // JSON pointer of `value`
    const Json* value;
    bool componentEntry;  // a component's own entry (skip "type" and "enabled") or an override's "fields"
  };

  // Where an instance's "overrides" and "add" lists are, once its keys are read.
  struct InstanceLists {
    const Json* overrides = nullptr;
    const Json* additions = nullptr;
  };

  int addPlainObject(const Json& value, int parent);
  int addInstance(const Json& value, int parent);
  // The prefab an instance names, or null (reported) when it cannot be read.
  std::shared_ptr<const PreparedTemplate> readInstancePrefab(const Json& source);
  // Copies the prefab's objects in, its roots under `parent`; returns the first copy's index.
  int copyPrefab(const PreparedTemplate& prefab, int parent);
  // The instance's id, name and placement onto the copied root (`base`, -1 when none).
  InstanceLists readInstanceKeys(const Json& value, const PreparedTemplate* prefab, int base);
  // One of the instance's lists, each item read by `readItem` against the root.
  void readInstanceList(const Json* list, const char* key, const char* expected,
                        void (ObjectCompiler::*readItem)(const Json&, int), int base);
  void readComponent(const Json& value, int object);
  void readOverride(const Json& value, int root);
  void readAddition(const Json& value, int root);
  bool readTransformKey(const std::string& key, const Json& value, PreparedObject& out);
  int findByPath(int root, const std::string& path);
  void registerId(const Json& value, int slot);
  void registerInnerIds(const std::string& prefix, const std::unordered_map<std::string, int>& inner, int base, const Json& at);
  // Reads one field of the object's component `index` and adds it to the component's list.
  void compileField(const FieldInfo& field, int object, std::size_t index, const Json& value);
  int objectSlot(const std::string& id, std::string_view typeName, FieldContext::ComponentTest isType);
  std::shared_ptr<const Component> defaultsOf(const ComponentTypeInfo& type);

  DocumentContext& ctx_;
  AssetDatabase& assets_;
  std::vector<PreparedObject> objects_;
  std::vector<PendingFields> pending_;
  std::unordered_map<std::string, IdEntry> ids_;
  std::map<const ComponentTypeInfo*, std::shared_ptr<const Component>> defaults_;
};

}  // namespace engine
