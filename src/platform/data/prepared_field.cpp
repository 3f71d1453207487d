/*
 * Implements the two kinds of prepared field behind PreparedField's factories: one runs a stored
 * setter, the other runs the field's reader again over its stored JSON. On the second path each
 * apply() makes a new context whose cursors start at zero, so the reader gets its recorded
 * references back in the order it first asked for them. Applying changes nothing in the field
 * itself, so one instance can serve many builds.
 */
#include "platform/data/prepared_field.h"

#include <cassert>
#include <utility>

#include <nlohmann/json.hpp>

#include "platform/data/field_context.h"

namespace engine {

namespace {

class ValueField : public PreparedField {
 public:
  explicit ValueField(FieldSetter setter) : setter_(std::move(setter)) {}
  void apply(void* target, GameObject* const*) const override { setter_(target); }

 private:
  FieldSetter setter_;
};

// Answers the reader's resolve calls from the reads recorded when the field was checked.
class ReplayContext : public FieldContext {
 public:
  ReplayContext(const FieldReads& reads, GameObject* const* objects) : reads_(reads), objects_(objects) {}
  void error(const std::string&) override { assert(false && "a checked field cannot fail while building"); }
  void pushKey(std::string_view) override {}
  void pushIndex(std::size_t) override {}
  void pop() override {}
  GameObject* resolveObject(const std::string&, std::string_view) override {
    // The id asked for is ignored and call order alone picks the slot, so the reader must resolve
    // in the same order as when it was checked. With recorded slots {2, 0}, the first call gives
    // objects_[2], the second objects_[0] and a third null.
    if (object_ >= reads_.objects.size()) return nullptr;
    return objects_[reads_.objects[object_++]];
  }
  TemplateRef resolvePrefab(const std::string&) override {
    return prefab_ < reads_.prefabs.size() ? reads_.prefabs[prefab_++] : nullptr;
  }
  std::shared_ptr<Asset> resolveAsset(const std::string&, std::string_view) override {
    return asset_ < reads_.assets.size() ? reads_.assets[asset_++] : nullptr;
  }

 private:
  // Borrowed from the ReplayField, which outlives the context its apply() makes.
  const FieldReads& reads_;
  GameObject* const* objects_;
  std::size_t object_ = 0;
  std::size_t prefab_ = 0;
  std::size_t asset_ = 0;
};

class ReplayField : public PreparedField {
 public:
  ReplayField(ReadFn read, Json value, FieldReads reads)
      : read_(std::move(read)), value_(std::move(value)), reads_(std::move(reads)) {}
  void apply(void* target, GameObject* const* objects) const override {
    ReplayContext ctx(reads_, objects);
    read_(target, value_, ctx);
  }

 private:
  ReadFn read_;
  Json value_;
  FieldReads reads_;
};

}  // namespace

std::shared_ptr<const PreparedField> PreparedField::value(FieldSetter setter) {
  return std::make_shared<ValueField>(std::move(setter));
}

std::shared_ptr<const PreparedField> PreparedField::replay(ReadFn read, Json value, FieldReads reads) {
  return std::make_shared<ReplayField>(std::move(read), std::move(value), std::move(reads));
}

}  // namespace engine
