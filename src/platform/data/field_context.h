#pragma once
// What a field reader needs from the loader: where it is (for messages) and how references resolve.
#include <memory>
#include <string>
#include <string_view>

#include "platform/core/asset.h"
#include "platform/core/template.h"

namespace engine {

class Component;
class GameObject;

class FieldContext {
 public:
  virtual ~FieldContext() = default;
  // Reports bad content at the current JSON path (the loader adds file, line and column).
  virtual void error(const std::string& message) = 0;
  virtual void pushKey(std::string_view key) = 0;
  virtual void pushIndex(std::size_t index) = 0;
  virtual void pop() = 0;
  // An object of the same file by its id. Reports an unknown id, or a missing component when
  // `requiredComponent` names one. Returns null while only checking (nothing built yet).
  virtual GameObject* resolveObject(const std::string& id, std::string_view requiredComponent) = 0;
  // Like resolveObject, for a reference that needs a component passing `isType` (base types
  // included); `typeName` names it in messages and may be "" for an unregistered base type.
  using ComponentTest = bool (*)(const Component&);
  virtual GameObject* resolveObjectWith(const std::string& id, std::string_view typeName, ComponentTest isType) {
    (void)isType;
    return resolveObject(id, typeName);
  }
  // A prefab by its path in assets/ ("prefabs/bullet_1.json").
  virtual TemplateRef resolvePrefab(const std::string& path) = 0;
  // An asset by its path in assets/, which must be of the registered asset type `typeName`.
  virtual std::shared_ptr<Asset> resolveAsset(const std::string& path, std::string_view typeName) = 0;
};

// Pushes a path element for the lifetime of the scope.
class PathScope {
 public:
  PathScope(FieldContext& ctx, std::string_view key) : ctx_(ctx) { ctx_.pushKey(key); }
  PathScope(FieldContext& ctx, std::size_t index) : ctx_(ctx) { ctx_.pushIndex(index); }
  ~PathScope() { ctx_.pop(); }
  PathScope(const PathScope&) = delete;
  PathScope& operator=(const PathScope&) = delete;

 private:
  FieldContext& ctx_;
};

}  // namespace engine
