#pragma once
// The level data of one asset folder, read on demand and kept: scenes, prefabs and assets by
// their path in assets/ ("prefabs/bottle.json"), so a prefab or material used many times is read
// once. Each request is all or nothing: the files it reads join the cache only when none of them
// has a fault, so a failed request leaves nothing half loaded and is read afresh next time.
// Prefabs may refer to themselves (directly or through others); such templates are emptied when
// the database goes, to free them, so keep it as long as anything spawns from its templates.
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/asset.h"
#include "platform/core/resource_store.h"
#include "platform/core/type_registry.h"
#include "platform/data/load_problems.h"
#include "platform/data/prepared_template.h"

namespace engine {

class DocumentContext;
class JsonDocument;

class AssetDatabase {
 public:
  explicit AssetDatabase(std::string root, TypeRegistry& registry = TypeRegistry::global());
  ~AssetDatabase();
  AssetDatabase(const AssetDatabase&) = delete;
  AssetDatabase& operator=(const AssetDatabase&) = delete;

  const std::string& root() const { return root_; }
  TypeRegistry& registry() const { return registry_; }

  // Each returns null (false) on a fault, with every problem found added to `problems`.
  std::shared_ptr<const PreparedTemplate> scene(const std::string& path, LoadProblems& problems);
  std::shared_ptr<const PreparedTemplate> prefab(const std::string& path, LoadProblems& problems);
  std::shared_ptr<Asset> asset(const std::string& path, LoadProblems& problems);
  // The "name" and "theme" ("" when it names none) of a scene file, read without checking the rest
  // of it. A file that cannot be read is reported at `at` when given (the build list's entry).
  struct SceneHeading {
    std::string name;
    std::string theme;
    SourcePos themeAt;  // where the file writes it
  };
  std::optional<SceneHeading> sceneHeading(const std::string& path, LoadProblems& problems, DocumentContext* at = nullptr);
  // Any file of the asset folder as a positioned document, not kept (the build list).
  std::shared_ptr<const JsonDocument> document(const std::string& path, LoadProblems& problems, const char* what = "level");
  // Every prefab under resources/ (all folders), added to `store` under its path there without
  // ".json" ("bullets/bullet_1"). Nothing is added when one of them has a fault.
  bool loadResources(ResourceStore& store, LoadProblems& problems);
  // Checks any level file (scene, prefab or asset, told apart by its top key) at `diskPath`,
  // named `name` in messages; references in it are paths in this asset folder.
  void checkFile(const std::filesystem::path& diskPath, const std::string& name, LoadProblems& problems);

  // Used while a file is read: the context names the referring value in messages.
  TemplateRef prefabReference(const std::string& path, DocumentContext& at);
  std::shared_ptr<const PreparedTemplate> prefabInstance(const std::string& path, DocumentContext& at);
  std::shared_ptr<Asset> assetReference(const std::string& path, std::string_view typeName, DocumentContext& at);

  std::size_t cachedCount() const { return cache_.size(); }
  // How many files were parsed so far (tests check that a shared prefab is read once).
  int filesParsed() const { return filesParsed_; }

 private:
  enum class Kind { Scene, Prefab, Asset };
  struct Entry {
    Kind kind = Kind::Prefab;
    std::shared_ptr<PreparedTemplate> templ;
    std::shared_ptr<Asset> asset;
    bool failed = false;
    bool referredToWhileRead = false;  // part of a loop of references: emptied at the end
  };
  struct FileRef {
    std::string key;              // path in assets/ (the name used in messages)
    std::filesystem::path disk;   // empty for the file `key` names in the asset folder
  };
  class Request;

  bool resolvePath(std::string_view path, FileRef& out, std::string& why) const;
  // The file that `path` names, or nullopt after reporting the bad path ("bad <what> path"), at
  // `at` when a document names it, else under the path itself. `quotePath` puts the path in the
  // message (a top-level request files it under the path already).
  std::optional<FileRef> resolveOrReport(const std::string& path, std::string_view what, DocumentContext* at,
                                         LoadProblems* problems, bool quotePath);
  // True after reporting `file` as a file still being read: it refers back to itself.
  bool reportCycle(const FileRef& file, const char* kind, const char* rule, DocumentContext& at) const;
  // Null when the file cannot be read (`unreadable`) or parsed (problem added).
  std::shared_ptr<const JsonDocument> readDocument(const FileRef& file, const char* what, DocumentContext* at,
                                                   bool& unreadable);
  Entry* find(const std::string& key);
  // Null when the file cannot be read; `doc` is the file already parsed, if it is.
  Entry* loadTemplate(const FileRef& file, Kind kind, DocumentContext* at,
                      std::shared_ptr<const JsonDocument> doc = nullptr);
  Entry* loadAsset(const FileRef& file, DocumentContext* at, std::shared_ptr<const JsonDocument> doc = nullptr);
  void reportWrongKind(const Entry& e, const std::string& key, Kind wanted, DocumentContext* at);
  void readTemplate(const JsonDocument& doc, Kind kind, PreparedTemplate& out);
  void readAsset(const JsonDocument& doc, Entry& entry);
  std::shared_ptr<const PreparedTemplate> requestTemplate(const std::string& path, Kind kind, LoadProblems& problems);

  std::string root_;
  TypeRegistry& registry_;
  std::map<std::string, Entry> cache_;    // files of finished requests
  std::map<std::string, Entry> pending_;  // files of the request under way (node-stable)
  std::vector<std::string> reading_;      // files being read, outermost first (cycle checks)
  LoadProblems* problems_ = nullptr;      // the request's list
  int filesParsed_ = 0;
};

}  // namespace engine
