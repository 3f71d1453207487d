#pragma once
// A field context for reading level-data snippets in tests: records each error with the JSON
// path it was reported at, resolves object ids from a table and hands out one asset.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"
#include "platform/core/type_registry.h"
#include "platform/data/field_context.h"

namespace sd_test {

class RecordingFieldContext : public engine::FieldContext {
 public:
  std::vector<std::string> errors;
  std::map<std::string, engine::GameObject*> objects;
  std::shared_ptr<engine::Asset> asset;

  void error(const std::string& message) override { errors.push_back(path() + ": " + message); }
  void pushKey(std::string_view key) override { path_.push_back("/" + std::string(key)); }
  void pushIndex(std::size_t index) override { path_.push_back("/" + std::to_string(index)); }
  void pop() override { path_.pop_back(); }
  engine::GameObject* resolveObject(const std::string& id, std::string_view) override {
    auto it = objects.find(id);
    if (it == objects.end()) {
      error("no object \"" + id + "\"");
      return nullptr;
    }
    return it->second;
  }
  engine::TemplateRef resolvePrefab(const std::string&) override { return nullptr; }
  std::shared_ptr<engine::Asset> resolveAsset(const std::string&, std::string_view) override { return asset; }

  // Reads every key of `fields` into `target` (given as its registered base, as the loader does);
  // a key the type does not list is recorded as an error.
  void readFields(const engine::TypeInfo& info, void* target, const engine::Json& fields) {
    for (const auto& [key, value] : fields.items()) {
      engine::PathScope at(*this, key);
      const engine::FieldInfo* f = info.field(key);
      if (!f) {
        error("unknown field");
        continue;
      }
      f->read(target, value, *this);
    }
  }

 private:
  std::string path() const {
    std::string p;
    for (const auto& s : path_) p += s;
    return p.empty() ? "/" : p;
  }
  std::vector<std::string> path_;
};

}  // namespace sd_test
