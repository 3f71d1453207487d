#pragma once
// The reading position inside one JsonDocument while the loader checks it: the JSON path, the
// value there (for its line and column), where problems go, and how references resolve.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/field_context.h"
#include "platform/data/json_document.h"
#include "platform/data/prepared_field.h"

namespace engine {

class AssetDatabase;

class DocumentContext : public FieldContext {
 public:
  // Finds the slot of an object id of the file (reporting a bad one through the context), or -1.
  using ObjectSlotFn = std::function<int(const std::string& id, std::string_view typeName, ComponentTest isType)>;

  DocumentContext(const JsonDocument& doc, LoadProblems& problems, AssetDatabase* assets);

  const JsonDocument& document() const { return doc_; }
  const std::string& file() const { return doc_.file(); }
  std::size_t problemCount() const { return problems_.size(); }
  const std::string& path() const { return path_; }
  // The value at the current path, or null where the path leads outside the document.
  const Json* current() const { return frames_.back().value; }

  void pushKey(std::string_view key) override;
  void pushIndex(std::size_t index) override;
  void pop() override;
  // Enters a child whose value is known already (no lookup).
  void enter(std::string_view key, const Json& child);
  void enter(std::size_t index, const Json& child);
  // Starts again at a place seen earlier (its path and value); pop() must not go past it.
  void restart(std::string path, const Json& value);

  // At the current value, or at its key (for complaints about the key itself).
  void error(const std::string& message) override;
  void errorAtKey(const std::string& message);

  void setObjectSlots(ObjectSlotFn fn) { objectSlot_ = std::move(fn); }
  // While set, every resolved reference is also recorded there.
  void setRecording(FieldReads* reads) { recording_ = reads; }

  GameObject* resolveObject(const std::string& id, std::string_view requiredComponent) override;
  GameObject* resolveObjectWith(const std::string& id, std::string_view typeName, ComponentTest isType) override;
  TemplateRef resolvePrefab(const std::string& path) override;
  std::shared_ptr<Asset> resolveAsset(const std::string& path, std::string_view typeName) override;

 private:
  struct Frame {
    std::size_t pathLength;
    const Json* value;
  };
  SourcePos here(bool key) const;

  const JsonDocument& doc_;
  LoadProblems& problems_;
  AssetDatabase* assets_;
  std::string path_;
  std::vector<Frame> frames_;
  ObjectSlotFn objectSlot_;
  FieldReads* recording_ = nullptr;
};

// Enters a known child for the lifetime of the scope.
class ChildScope {
 public:
  template <class Key>
  ChildScope(DocumentContext& ctx, Key key, const Json& child) : ctx_(ctx) { ctx_.enter(key, child); }
  ~ChildScope() { ctx_.pop(); }
  ChildScope(const ChildScope&) = delete;
  ChildScope& operator=(const ChildScope&) = delete;

 private:
  DocumentContext& ctx_;
};

}  // namespace engine
