#pragma once
// Registered component and asset types: created by their type name, their editable fields set by
// the names the game uses. Each type lists its fields in a static `reflect(Fields<T>&)`.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/asset.h"
#include "platform/core/component.h"

namespace engine {

using Json = nlohmann::ordered_json;
class FieldContext;

// Copies a value read ahead of time into a target (see FieldInfo::compile).
using FieldSetter = std::function<void(void* target)>;

// `target` and `defaults` are the object the field belongs to, passed as its registered base
// (Component* or Asset*) converted to void*.
// The valid values of a number field, both ends included.
struct FieldRange {
  double min;
  double max;
};

struct FieldInfo {
  std::string name;
  std::string expected;  // what a value must be, for error messages ("a number", "an object reference")
  std::function<void(void* target, const Json& value, FieldContext& ctx)> read;
  // Reads `value` once, starting from the field's value in `defaults`, into a setter that assigns
  // the result; empty when the field has no such reader (the loader then reads per build).
  std::function<FieldSetter(const void* defaults, const Json& value, FieldContext& ctx)> compile;
  // Appends the field's value in `target` as text (a dump of a built world compares by it).
  std::function<void(const void* target, std::string& out)> write;
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  std::vector<FieldInfo> fields;
  const FieldInfo* field(std::string_view fieldName) const {
    for (const auto& f : fields)
      if (f.name == fieldName) return &f;
    return nullptr;
  }
};

struct ComponentTypeInfo : TypeInfo {
  std::function<std::shared_ptr<Component>()> create;
};

struct AssetTypeInfo : TypeInfo {
  std::function<std::shared_ptr<Asset>()> create;
};

// Collects a type's fields; FieldCodec<V> (platform/data/field_codec.h) reads each value.
template <class T>
class Fields {
 public:
  explicit Fields(std::vector<FieldInfo>& out) : out_(out) {}
  template <class V>
  Fields& field(const char* name, V T::*member);
  // A number field with a domain: a value outside min..max is refused by the loader (and so by
  // --validate and the start) like a value of the wrong type.
  template <class V>
  Fields& field(const char* name, V T::*member, FieldRange range);

 private:
  std::vector<FieldInfo>& out_;
};

template <class T>
concept Reflected = requires(Fields<T>& f) { T::reflect(f); };

class TypeRegistry {
 public:
  // The process-wide registry that the loader and the validator use.
  static TypeRegistry& global();

  template <class C>
  void addComponent(std::string name) {
    ComponentTypeInfo info;
    info.name = name;
    info.type = typeid(C);
    if constexpr (Reflected<C>) {
      Fields<C> f(info.fields);
      C::reflect(f);
    }
    info.create = [] { return std::static_pointer_cast<Component>(std::make_shared<C>()); };
    names_[typeid(C)] = name;
    components_[std::move(name)] = std::move(info);
  }
  template <class A>
  void addAsset(std::string name) {
    AssetTypeInfo info;
    info.name = name;
    info.type = typeid(A);
    if constexpr (Reflected<A>) {
      Fields<A> f(info.fields);
      A::reflect(f);
    }
    info.create = [] { return std::static_pointer_cast<Asset>(std::make_shared<A>()); };
    names_[typeid(A)] = name;
    assets_[std::move(name)] = std::move(info);
  }

  const ComponentTypeInfo* findComponent(std::string_view name) const {
    auto it = components_.find(std::string(name));
    return it == components_.end() ? nullptr : &it->second;
  }
  const AssetTypeInfo* findAsset(std::string_view name) const {
    auto it = assets_.find(std::string(name));
    return it == assets_.end() ? nullptr : &it->second;
  }
  // Registered name of a type, or "" when it is not registered.
  std::string_view nameOf(std::type_index type) const {
    auto it = names_.find(type);
    return it == names_.end() ? std::string_view{} : std::string_view(it->second);
  }
  template <class T>
  std::string_view nameOf() const { return nameOf(typeid(T)); }
  std::string_view nameOf(const Component& c) const { return nameOf(typeid(c)); }

  const std::map<std::string, ComponentTypeInfo>& components() const { return components_; }
  const std::map<std::string, AssetTypeInfo>& assets() const { return assets_; }

 private:
  std::map<std::string, ComponentTypeInfo> components_;
  std::map<std::string, AssetTypeInfo> assets_;
  std::unordered_map<std::type_index, std::string> names_;
};

}  // namespace engine
