/*
 * Walks a JsonDocument by keeping a text path and a stack of frames in step, so that a problem
 * carries both its path and its line and column. Each frame remembers how long the path was before
 * its step, and pop() cuts back to that length. References go to the object slot function or the
 * database, and their results are also noted in the recording while one is set.
 */
#include "platform/data/document_context.h"

#include <cassert>

#include <nlohmann/json.hpp>

#include "platform/data/asset_database.h"
#include "platform/data/json_path.h"

namespace engine {

DocumentContext::DocumentContext(const JsonDocument& doc, LoadProblems& problems, AssetDatabase* assets)
    : doc_(doc), problems_(problems), assets_(assets) {
  frames_.push_back({0, &doc_.root()});
}

void DocumentContext::pushKey(std::string_view key) {
  const Json* parent = current();
  const Json* child = nullptr;
  if (parent && parent->is_object())
    for (const auto& member : parent->get_ref<const Json::object_t&>())
      if (member.first == key) {
        child = &member.second;
        break;
      }
  // A missing key, or a parent that is no object, still gets a frame, with a null value, so that
  // each push has its pop.
  frames_.push_back({path_.size(), child});
  appendPathKey(path_, key);
}

void DocumentContext::pushIndex(std::size_t index) {
  const Json* parent = current();
  const Json* child = parent && parent->is_array() && index < parent->size() ? &(*parent)[index] : nullptr;
  frames_.push_back({path_.size(), child});
  appendPathIndex(path_, index);
}

void DocumentContext::enter(std::string_view key, const Json& child) {
  frames_.push_back({path_.size(), &child});
  appendPathKey(path_, key);
}

void DocumentContext::enter(std::size_t index, const Json& child) {
  frames_.push_back({path_.size(), &child});
  appendPathIndex(path_, index);
}

void DocumentContext::pop() {
  assert(frames_.size() > 1 && "popped past the start of the document");
  path_.resize(frames_.back().pathLength);
  frames_.pop_back();
}

void DocumentContext::restart(std::string path, const Json& value) {
  frames_.clear();
  path_ = std::move(path);
  frames_.push_back({path_.size(), &value});
}

// Takes the innermost frame that has a value, so a problem about a missing key is placed at the
// nearest enclosing value that exists, while path_ still names the missing one.
SourcePos DocumentContext::here(bool key) const {
  for (auto it = frames_.rbegin(); it != frames_.rend(); ++it)
    if (it->value) return key ? doc_.keyPositionOf(*it->value) : doc_.positionOf(*it->value);
  return {};
}

void DocumentContext::error(const std::string& message) { problems_.add(doc_.file(), here(false), path_, message); }

void DocumentContext::errorAtKey(const std::string& message) { problems_.add(doc_.file(), here(true), path_, message); }


GameObject* DocumentContext::resolveObject(const std::string& id, std::string_view requiredComponent) {
  return resolveObjectWith(id, requiredComponent, nullptr);
}

GameObject* DocumentContext::resolveObjectWith(const std::string& id, std::string_view typeName, ComponentTest isType) {
  if (!objectSlot_) {
    error("\"" + id + "\": a reference to an object needs a scene or prefab file; this file has no objects");
    return nullptr;
  }
  int slot = objectSlot_(id, typeName, isType);
  // A negative slot means the id was bad and is not recorded; the prefab and asset resolvers below
  // record their result even when it is null.
  if (recording_ && slot >= 0) recording_->objects.push_back(slot);
  return nullptr;  // nothing is built while checking
}

TemplateRef DocumentContext::resolvePrefab(const std::string& path) {
  TemplateRef t = assets_ ? assets_->prefabReference(path, *this) : nullptr;
  if (recording_) recording_->prefabs.push_back(t);
  return t;
}

std::shared_ptr<Asset> DocumentContext::resolveAsset(const std::string& path, std::string_view typeName) {
  std::shared_ptr<Asset> a = assets_ ? assets_->assetReference(path, typeName, *this) : nullptr;
  if (recording_) recording_->assets.push_back(a);
  return a;
}

}  // namespace engine
