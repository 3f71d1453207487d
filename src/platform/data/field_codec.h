/*
 * Converts JSON values to typed C++ values, with a FieldCodec specialisation for each kind of
 * field, and ties them to class members through Fields<T>::field. The direct reader of a FieldInfo
 * parses straight for one target, while its compile step parses once against the defaults and
 * returns a setter that can fill many targets without the JSON. Codecs return nothing and report
 * faults to the FieldContext, so code that must know the outcome wraps the context in ErrorWatch.
 * Reference codecs leave the lookup to the context. The write step goes the other way and turns a
 * member into text for comparing worlds.
 */
#pragma once
// Readers that turn a JSON value of a scene or prefab file into a typed component field.
// Numbers: JSON numbers. Vectors: [x, y, z]. Colours: [r, g, b, a] (a defaults to 1).
// References: {"ref": "id"} to an object of the same file (for a component type, the first such
// component on it), {"prefab": "path"} to a template, {"asset": "path"} to an asset; null clears.
// Enums: the name of a value or its number (see EnumNames).
#include <array>
#include <cstdio>
#include <typeinfo>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"
#include "platform/data/field_codec_fwd.h"
#include "platform/data/field_context.h"
#include "platform/math/color.h"
#include "platform/math/vec3.h"

namespace engine {

namespace detail {
// The range is tested as a double, before the cast, because casting a double beyond the float
// range is undefined. So 1e39 is refused, the float limit being about 3.4e38, while 1e-50 is
// accepted and rounds to 0. On false, `out` keeps its old value.
inline bool readFloat(const Json& v, float& out, FieldContext& ctx) {
  if (!v.is_number()) {
    ctx.error("expected a number");
    return false;
  }
  double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > std::numeric_limits<float>::max()) {
    ctx.error("number out of range for a float");
    return false;
  }
  out = static_cast<float>(d);
  return true;
}
// The pointer leads into `v` itself, so use it only while that JSON value lives. Callers deal with
// null before they come here, and other keys beside `key` are ignored.
inline const std::string* refString(const Json& v, const char* key, FieldContext& ctx) {
  if (!v.is_object() || !v.contains(key) || !v[key].is_string()) {
    ctx.error(std::string("expected {\"") + key + "\": \"...\"} or null");
    return nullptr;
  }
  return v[key].get_ptr<const std::string*>();
}
}  // namespace detail

template <>
struct FieldCodec<float> {
  static constexpr const char* expected = "a number";
  static void read(const Json& v, float& out, FieldContext& ctx) { detail::readFloat(v, out, ctx); }
};

template <>
struct FieldCodec<int> {
  static constexpr const char* expected = "a whole number";
  static void read(const Json& v, int& out, FieldContext& ctx) {
    if (v.is_number_integer()) {
      auto i = v.get<long long>();
      if (i < std::numeric_limits<int>::min() || i > std::numeric_limits<int>::max()) {
        ctx.error("whole number out of range");
        return;
      }
      out = static_cast<int>(i);
      return;
    }
    // A float without a fraction counts as whole: 5.0 gives 5 and 1e3 gives 1000, while 2.5 falls
    // through to the error. The size limit comes first because casting a double beyond int is
    // undefined.
    if (v.is_number_float()) {
      double d = v.get<double>();
      if (d == std::floor(d) && std::fabs(d) <= 2147483647.0) {
        out = static_cast<int>(d);
        return;
      }
    }
    ctx.error("expected a whole number");
  }
};

template <>
struct FieldCodec<bool> {
  static constexpr const char* expected = "true or false";
  static void read(const Json& v, bool& out, FieldContext& ctx) {
    if (!v.is_boolean()) return ctx.error("expected true or false");
    out = v.get<bool>();
  }
};

template <>
struct FieldCodec<std::string> {
  static constexpr const char* expected = "a string";
  static void read(const Json& v, std::string& out, FieldContext& ctx) {
    if (!v.is_string()) return ctx.error("expected a string");
    out = v.get<std::string>();
  }
};

template <>
struct FieldCodec<Vec3> {
  static constexpr const char* expected = "[x, y, z]";
  static void read(const Json& v, Vec3& out, FieldContext& ctx) {
    if (!v.is_array() || v.size() != 3) return ctx.error("expected [x, y, z]");
    // The parts gather in a local and are copied out only when all three are good, so [1, "a", 3]
    // leaves the field's old vector whole instead of changing x alone.
    Vec3 r;
    float* parts[3] = {&r.x, &r.y, &r.z};
    for (std::size_t i = 0; i < 3; ++i) {
      PathScope at(ctx, i);
      if (!detail::readFloat(v[i], *parts[i], ctx)) return;
    }
    out = r;
  }
};

template <>
struct FieldCodec<Color> {
  static constexpr const char* expected = "[r, g, b] or [r, g, b, a]";
  static void read(const Json& v, Color& out, FieldContext& ctx) {
    if (!v.is_array() || v.size() < 3 || v.size() > 4) return ctx.error("expected [r, g, b] or [r, g, b, a]");
    // The loop runs over the parts given, so three numbers leave this alpha of 1 in place.
    Color c{0, 0, 0, 1};
    float* parts[4] = {&c.r, &c.g, &c.b, &c.a};
    for (std::size_t i = 0; i < v.size(); ++i) {
      PathScope at(ctx, i);
      if (!detail::readFloat(v[i], *parts[i], ctx)) return;
      // Checked inside the loop, while the index is still on the path, so the message points at
      // the bad component and not at the whole colour. Both 0 and 1 are allowed.
      if (*parts[i] < 0.0f || *parts[i] > 1.0f) return ctx.error("a colour component must be 0 to 1");
    }
    out = c;
  }
};

template <class E>
struct FieldCodec<E, std::enable_if_t<std::is_enum_v<E>>> {
  static constexpr const char* expected = "an enum name or number";
  static void read(const Json& v, E& out, FieldContext& ctx) {
    if (v.is_number_integer()) {
      // Only a number the enum lists (a number beyond int is not cut down to one that fits).
      const bool inInt = v.is_number_unsigned() ? v.get<unsigned long long>() <= static_cast<unsigned long long>(std::numeric_limits<int>::max())
                                                : v.get<long long>() >= std::numeric_limits<int>::min() && v.get<long long>() <= std::numeric_limits<int>::max();
      // Chosen at compile time: the EnumNames specialisation must be declared before the codec is
      // first used for the enum, or the enum is treated as one without names.
      if constexpr (requires { EnumNames<E>::names; }) {
        // Without this test, 18446744073709551615 would become -1 when fetched as long long and
        // could match an enumerator of that value.
        if (inInt)
          for (const auto& [name, value] : EnumNames<E>::names)
            if (static_cast<long long>(value) == v.get<long long>()) {
              out = value;
              return;
            }
        std::string listed;
        for (const auto& [name, value] : EnumNames<E>::names)
          listed += (listed.empty() ? "" : ", ") + std::to_string(static_cast<long long>(value)) + " (" + name + ")";
        return ctx.error("the number " + v.dump() + " is not a value of the enum (" + listed + ")");
      } else {
        if (!inInt) return ctx.error("the number " + v.dump() + " is out of range for an enum");
        // With no list to compare against, a number that fits an int is taken even if no
        // enumerator has it.
        out = static_cast<E>(v.get<int>());
        return;
      }
    }
    if constexpr (requires { EnumNames<E>::names; }) {
      if (v.is_string()) {
        for (const auto& [name, value] : EnumNames<E>::names)
          if (v.get<std::string>() == name) {
            out = value;
            return;
          }
        return ctx.error("unknown value \"" + v.get<std::string>() + "\"");
      }
    }
    // A string for an enum without names ends up here too, since only its number can be read.
    ctx.error("expected an enum name or number");
  }
};

template <>
struct FieldCodec<Handle<GameObject>> {
  static constexpr const char* expected = "an object reference {\"ref\": \"id\"}";
  static void read(const Json& v, Handle<GameObject>& out, FieldContext& ctx) {
    if (v.is_null()) return out.reset();
    const std::string* id = detail::refString(v, "ref", ctx);
    if (!id) return;
    // The empty type name asks for the object alone. DocumentContext answers null even for a good
    // id, as it only checks and records the slot, so a null result leaves the handle as it was and
    // is no error here.
    if (GameObject* o = ctx.resolveObject(*id, {})) out = o->handle();
  }
};

template <class C>
struct FieldCodec<Handle<C>, std::enable_if_t<std::is_base_of_v<Component, C>>> {
  static constexpr const char* expected = "a component reference {\"ref\": \"id\"}";
  static void read(const Json& v, Handle<C>& out, FieldContext& ctx) {
    if (v.is_null()) return out.reset();
    const std::string* id = detail::refString(v, "ref", ctx);
    if (!id) return;
    std::string_view type = TypeRegistry::global().nameOf<C>();
    // Testing by dynamic_cast lets a component of a class derived from C satisfy the reference.
    // The type name serves the messages and may be empty, which the wording below allows for.
    auto isType = [](const Component& c) { return dynamic_cast<const C*>(&c) != nullptr; };
    if (GameObject* o = ctx.resolveObjectWith(*id, type, isType)) {
      C* c = o->getComponent<C>();
      if (!c) return ctx.error("object \"" + *id + "\" has no " + (type.empty() ? std::string("component of the needed type") : std::string(type)));
      out = handleOf(c);
    }
  }
};

template <>
struct FieldCodec<TemplateRef> {
  static constexpr const char* expected = "a prefab reference {\"prefab\": \"path\"}";
  static void read(const Json& v, TemplateRef& out, FieldContext& ctx) {
    if (v.is_null()) return out.reset();
    const std::string* path = detail::refString(v, "prefab", ctx);
    if (!path) return;
    // The result is assigned as it comes, so a path that resolves to null clears the field; the
    // asset codec below keeps the old value in that case.
    out = ctx.resolvePrefab(*path);
  }
};

template <class A>
struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static constexpr const char* expected = "an asset reference {\"asset\": \"path\"}";
  static void read(const Json& v, std::shared_ptr<A>& out, FieldContext& ctx) {
    if (v.is_null()) return out.reset();
    const std::string* path = detail::refString(v, "asset", ctx);
    if (!path) return;
    std::shared_ptr<Asset> a = ctx.resolveAsset(*path, TypeRegistry::global().nameOf<A>());
    if (!a) return;
    // The context returns a plain Asset, so the real class is checked here before the field takes
    // shared ownership of it.
    auto typed = std::dynamic_pointer_cast<A>(a);
    if (!typed) return ctx.error("asset \"" + *path + "\" is not a " + std::string(TypeRegistry::global().nameOf<A>()));
    out = std::move(typed);
  }
};

template <class V>
struct FieldCodec<std::vector<V>> {
  static constexpr const char* expected = "a list";
  static void read(const Json& v, std::vector<V>& out, FieldContext& ctx) {
    if (!v.is_array()) return ctx.error("expected a list");
    // Elements start from V's default value, not from the field's old list, so the new list
    // replaces the old one entirely.
    std::vector<V> items(v.size());
    for (std::size_t i = 0; i < v.size(); ++i) {
      PathScope at(ctx, i);
      // The loop carries on after a bad element, so one pass reports the faults of the whole list.
      // The list is then stored even so, with whatever the element codec left in the bad places;
      // judge success by the context's errors.
      FieldCodec<V>::read(v[i], items[i], ctx);
    }
    out = std::move(items);
  }
};

namespace detail {
// The loader hands a target over as its registered base (Component* or Asset*) in a void*; the
// cast goes through that base so types with several bases land on the right address.
template <class T>
T* fieldOwner(void* target) {
  // The void* must have been made from a Component* or Asset* for such types. One made from a T*
  // would be read at the wrong address whenever that base does not lie at the start of T.
  if constexpr (std::is_base_of_v<Component, T>) return static_cast<T*>(static_cast<Component*>(target));
  else if constexpr (std::is_base_of_v<Asset, T>) return static_cast<T*>(static_cast<Asset*>(target));
  else return static_cast<T*>(target);
}
template <class T>
const T* fieldOwner(const void* target) {
  // The const is dropped only to reuse the cast above; the result is const again and nothing is
  // written.
  return fieldOwner<T>(const_cast<void*>(target));
}
}  // namespace detail

namespace detail {
// Passes everything on to the loader's context and tells whether an error came by.
class ErrorWatch : public FieldContext {
 public:
  explicit ErrorWatch(FieldContext& inner) : inner_(inner) {}
  // Notices only errors raised through this wrapper, not those the inner context reports itself
  // while it resolves a reference. The ranged reader below uses it for arithmetic fields, whose
  // codecs resolve nothing.
  void error(const std::string& message) override {
    failed_ = true;
    inner_.error(message);
  }
  void pushKey(std::string_view key) override { inner_.pushKey(key); }
  void pushIndex(std::size_t index) override { inner_.pushIndex(index); }
  void pop() override { inner_.pop(); }
  GameObject* resolveObject(const std::string& id, std::string_view required) override { return inner_.resolveObject(id, required); }
  GameObject* resolveObjectWith(const std::string& id, std::string_view typeName, ComponentTest isType) override {
    return inner_.resolveObjectWith(id, typeName, isType);
  }
  TemplateRef resolvePrefab(const std::string& path) override { return inner_.resolvePrefab(path); }
  std::shared_ptr<Asset> resolveAsset(const std::string& path, std::string_view typeName) override {
    return inner_.resolveAsset(path, typeName);
  }
  bool failed() const { return failed_; }

 private:
  FieldContext& inner_;
  // Stays true once set, so use a new watch for each read.
  bool failed_ = false;
};

// "" when `value` is inside `range`, else the loader's message.
template <class V>
std::string outsideRange(const V& value, const FieldRange& range) {
  const double d = static_cast<double>(value);
  if (d >= range.min && d <= range.max) return "";
  auto text = [](double x) {
    // to_string writes six decimals, which are trimmed here: 0.5 goes from "0.500000" to "0.5",
    // and 10 from "10.000000" to "10." and then to "10". The point stops the trimming, so the zero
    // of 10 survives.
    std::string t = std::to_string(x);
    t.erase(t.find_last_not_of('0') + 1);
    if (!t.empty() && t.back() == '.') t.pop_back();
    return t;
  };
  return "the value is outside the field's range " + text(range.min) + " to " + text(range.max);
}
}  // namespace detail

namespace detail {
// A field's value as text for a dump of a built world: numbers by their exact bits, references by
// what they point at (an object by its names from its root, a template by name, an asset by path).
inline void writeObjectPath(const GameObject* o, std::string& out) {
  if (!o) {
    out += "none";
    return;
  }
  std::string path = o->name();
  // Each parent goes in front, so "gun" under "player" under "level" gives "level/player/gun".
  // Siblings of the same name give the same text.
  for (const GameObject* p = o->parent(); p; p = p->parent()) path = p->name() + "/" + path;
  out += path;
}
template <class V>
void writeValue(const V& v, std::string& out) {
  // The order of the branches matters: bool is also an integral type and would print as 1 or 0
  // further down, and a string also has begin, end and size and would be written as a list.
  if constexpr (std::is_same_v<V, bool>) {
    out += v ? "true" : "false";
  } else if constexpr (std::is_floating_point_v<V>) {
    char buf[32];
    // Hexadecimal form loses no bits, so two floats that differ only in the last bit give
    // different text. The longest double in this form takes 24 characters, which fits the buffer.
    std::snprintf(buf, sizeof buf, "%a", static_cast<double>(v));
    out += buf;
  } else if constexpr (std::is_integral_v<V>) {
    out += std::to_string(v);
  } else if constexpr (std::is_enum_v<V>) {
    out += std::to_string(static_cast<long long>(v));
  } else if constexpr (std::is_same_v<V, std::string>) {
    out += '"' + v + '"';
  } else if constexpr (std::is_same_v<V, Vec3>) {
    for (float f : {v.x, v.y, v.z}) writeValue(f, out), out += ' ';
  } else if constexpr (std::is_same_v<V, Color>) {
    for (float f : {v.r, v.g, v.b, v.a}) writeValue(f, out), out += ' ';
  } else if constexpr (std::is_same_v<V, Vec2>) {
    for (float f : {v.x, v.y}) writeValue(f, out), out += ' ';
  } else if constexpr (std::is_same_v<V, Handle<GameObject>>) {
    writeObjectPath(v.get(), out);
  } else if constexpr (requires { std::is_base_of_v<Component, std::remove_pointer_t<decltype(v.get())>>; v.get()->gameObject(); }) {
    // Names the object that owns the component, not which of its components is meant.
    if (v.get()) writeObjectPath(&v.get()->gameObject(), out);
    else out += "none";
  } else if constexpr (std::is_same_v<V, TemplateRef>) {
    out += v ? v->name() : std::string("none");
  } else if constexpr (requires { v->path(); }) {
    out += v ? v->path() : std::string("none");
  } else if constexpr (requires { FieldCodec<V>::write(v, out); }) {
    FieldCodec<V>::write(v, out);
  } else if constexpr (requires { v.begin(); v.end(); v.size(); }) {
    out += '[';
    // A comma follows each item, the last one too: the whole numbers 1 and 2 give "[1,2,]".
    for (const auto& item : v) writeValue(item, out), out += ',';
    out += ']';
  } else if constexpr (requires { writeValue(v.value, out); }) {  // a wrapped number (TextureSize)
    writeValue(v.value, out);
  } else {
    // Only the type is written here, so a change in the value of such a field does not show in the
    // dump.
    out += '?';
    out += typeid(V).name();
  }
}
}  // namespace detail

template <class T>
template <class V>
Fields<T>& Fields<T>::field(const char* name, V T::*member, FieldRange range) {
  static_assert(std::is_arithmetic_v<V>, "a range goes with a number field");
  // Reads into `read`; false (after the message) when the value is unusable or outside the range.
  auto readInRange = [range](const Json& value, V& read, FieldContext& ctx) {
    detail::ErrorWatch watch(ctx);
    FieldCodec<V>::read(value, read, watch);
    if (watch.failed()) return false;
    if (std::string outside = detail::outsideRange(read, range); !outside.empty()) {
      ctx.error(outside);
      return false;
    }
    return true;
  };
  FieldInfo info{name, FieldCodec<V>::expected, [member, readInRange](void* target, const Json& value, FieldContext& ctx) {
                   // Parsing works on a copy, and the member is assigned only after the range
                   // test, so a refused value leaves the target unchanged.
                   V read = detail::fieldOwner<T>(target)->*member;
                   if (readInRange(value, read, ctx)) detail::fieldOwner<T>(target)->*member = read;
                 }};
  info.compile = [member, readInRange](const void* defaults, const Json& value, FieldContext& ctx) -> FieldSetter {
    // A setter is returned whatever readInRange says; the errors in `ctx`, not the setter, tell
    // whether the value is good.
    V read = detail::fieldOwner<T>(defaults)->*member;
    readInRange(value, read, ctx);
    return [member, read](void* target) { detail::fieldOwner<T>(target)->*member = read; };
  };
  info.write = [member](const void* target, std::string& out) { detail::writeValue(detail::fieldOwner<T>(target)->*member, out); };
  out_.push_back(std::move(info));
  return *this;
}

template <class T>
template <class V>
Fields<T>& Fields<T>::field(const char* name, V T::*member) {
  FieldInfo info{name, FieldCodec<V>::expected, [member](void* target, const Json& value, FieldContext& ctx) {
                   FieldCodec<V>::read(value, detail::fieldOwner<T>(target)->*member, ctx);
                 }};
  // The setter holds a value and copies it into each target, so a type that cannot be copied gets
  // no compile step and has only the direct reader.
  if constexpr (std::is_copy_constructible_v<V> && std::is_copy_assignable_v<V>) {
    info.compile = [member](const void* defaults, const Json& value, FieldContext& ctx) -> FieldSetter {
      V read = detail::fieldOwner<T>(defaults)->*member;
      FieldCodec<V>::read(value, read, ctx);
      // Copied, not moved, out of the setter, so that it can run again: each target gets its own
      // list, while targets with an asset field share the one asset.
      return [member, read = std::move(read)](void* target) { detail::fieldOwner<T>(target)->*member = read; };
    };
  }
  info.write = [member](const void* target, std::string& out) { detail::writeValue(detail::fieldOwner<T>(target)->*member, out); };
  out_.push_back(std::move(info));
  return *this;
}

}  // namespace engine
