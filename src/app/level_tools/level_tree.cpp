/*
 * Turns parsed scene and prefab JSON into cached FlatTrees. A request for a path normalises it,
 * parses the document and runs a Builder over it. The Builder appends objects parent first and, on
 * meeting an instance, asks the LevelTree for the prefab's own tree and copies its objects in.
 * Field values are queued during that walk and written at its end. Fields point into the JSON, so
 * a document has to stay held for as long as trees built from it are read.
 */
#include "app/level_tools/level_tree.h"

#include <filesystem>

#include <nlohmann/json.hpp>

namespace app {
namespace {

using Json = engine::Json;

// Null means either a missing key or a value that is no object, so callers need not test the type
// first. The pointer leads into the document itself, not to a copy.
const Json* member(const Json& object, std::string_view key) {
  if (!object.is_object()) return nullptr;
  for (const auto& m : object.get_ref<const Json::object_t&>())
    if (m.first == key) return &m.second;
  return nullptr;
}

// Escapes the key as JSON Pointer asks: "a/b" below "/x" becomes "/x/a~1b", so a slash in a key is
// not taken for another level.
std::string childPath(const std::string& path, std::string_view key) {
  std::string out = path + "/";
  for (char c : key) {
    if (c == '~')
      out += "~0";
    else if (c == '/')
      out += "~1";
    else
      out += c;
  }
  return out;
}

std::string childPath(const std::string& path, std::size_t index) { return path + "/" + std::to_string(index); }

}  // namespace

// Flattens one document into a tree, as the engine's object compiler does.
class LevelTree::Builder {
 public:
  Builder(LevelTree& owner, const engine::JsonDocument& doc, FlatTree& out) : owner_(owner), doc_(doc), out_(out) {}

  void scene(const Json& root) {
    const Json* scene = member(root, "scene");
    const Json* objects = scene ? member(*scene, "objects") : nullptr;
    if (!objects || !objects->is_array()) return;
    for (std::size_t i = 0; i < objects->size(); ++i) addObject((*objects)[i], childPath("/scene/objects", i), -1);
    resolve();
  }

  void prefab(const Json& root) {
    const Json* object = member(root, "prefab");
    if (!object) return;
    addObject(*object, "/prefab", -1);
    resolve();
  }

 private:
  // Field values waiting for resolve(). The object and component are held as indices because
  // out_.objects grows during the walk and would leave pointers dangling.
  struct Pending {
    int object;
    std::size_t component;
    std::string path;  // of the object holding the field values
    const Json* fields;
    bool componentEntry;  // a component entry ("type", "enabled" are no fields) or an override's "fields"
  };

  FlatTree::Place place(const std::string& path, const Json& value) const { return {doc_.file(), path, doc_.positionOf(value)}; }

  int addObject(const Json& value, const std::string& path, int parent) {
    if (!value.is_object()) return -1;
    if (member(value, "instance")) return addInstance(value, path, parent);
    // The index is taken before any child is added, so a parent has a smaller index than its
    // children. Searches that start just after an object rely on this.
    const int index = static_cast<int>(out_.objects.size());
    out_.objects.emplace_back();
    out_.objects.back().parent = parent;
    out_.objects.back().place = place(path, value);
    readTransform(value, out_.objects.back());
    if (const Json* name = member(value, "name"); name && name->is_string()) out_.objects[index].name = name->get<std::string>();
    // With a duplicate id the first object keeps it.
    if (const Json* id = member(value, "id"); id && id->is_string()) out_.ids.try_emplace(id->get<std::string>(), index);
    if (const Json* components = member(value, "components"); components && components->is_array()) {
      for (std::size_t i = 0; i < components->size(); ++i) {
        const Json& c = (*components)[i];
        const Json* type = member(c, "type");
        if (!type || !type->is_string()) continue;
        const std::string cpath = childPath(childPath(path, "components"), i);
        auto component = std::make_shared<FlatTree::Component>();
        component->type = type->get<std::string>();
        component->place = place(cpath, c);
        out_.objects[index].components.push_back(std::move(component));
        pending_.push_back({index, out_.objects[index].components.size() - 1, cpath, &c, true});
      }
    }
    if (const Json* children = member(value, "children"); children && children->is_array())
      for (std::size_t i = 0; i < children->size(); ++i) addObject((*children)[i], childPath(childPath(path, "children"), i), index);
    return index;
  }

  void readTransform(const Json& value, FlatTree::Object& o) {
    if (const Json* layer = member(value, "layer"); layer && layer->is_number_integer()) o.layer = layer->get<int>();
    if (const Json* active = member(value, "active"); active && active->is_boolean()) o.active = active->get<bool>();
  }

  // Copies the prefab's flattened objects in, then applies the instance's own transform values,
  // name, id, additions and overrides in that order. A prefab that is unreadable, empty or part of
  // a cycle leaves the whole instance out.
  int addInstance(const Json& value, const std::string& path, int parent) {
    const Json* source = member(value, "instance");
    const FlatTree* prefab = source->is_string() ? owner_.file(source->get<std::string>()) : nullptr;
    if (!prefab || prefab->objects.empty()) return -1;
    const int base = static_cast<int>(out_.objects.size());
    for (const FlatTree::Object& p : prefab->objects) {
      out_.objects.push_back(p);
      FlatTree::Object& copy = out_.objects.back();
      // The prefab's root goes below the instance's parent; the others shift by base. Copied at
      // base 10, a child of object 0 gets parent 10.
      copy.parent = p.parent < 0 ? parent : p.parent + base;
      // Added to, not set, because instances nest: an inner prefab placed at 2 in an outer one
      // that is copied at 10 ends with refBase 12, so its stored reference 1 means object 13.
      copy.refBase += base;
    }
    // This reference holds only until the additions below grow the vector, so it must not be used
    // after them.
    FlatTree::Object& root = out_.objects[static_cast<std::size_t>(base)];
    readTransform(value, root);
    if (const Json* name = member(value, "name"); name && name->is_string()) root.name = name->get<std::string>();
    if (const Json* id = member(value, "id"); id && id->is_string()) {
      const std::string prefix = id->get<std::string>();
      out_.ids.try_emplace(prefix, base);
      // An instance with id "door" whose prefab exposes "handle" makes "door/handle" known here.
      // Deeper nesting adds one more prefix per level.
      for (const auto& [inner, slot] : prefab->ids) out_.ids.try_emplace(prefix + "/" + inner, base + slot);
    }
    // Additions come before overrides, so an override path can reach an added object, and its
    // values are queued after that object's own and win. Without a "path" the target is the
    // instance's root.
    if (const Json* additions = member(value, "add"); additions && additions->is_array()) {
      for (std::size_t i = 0; i < additions->size(); ++i) {
        const Json& a = (*additions)[i];
        const Json* at = member(a, "path");
        const Json* object = member(a, "object");
        const int target = at && at->is_string() ? findByPath(base, at->get<std::string>()) : base;
        if (object && target >= 0) addObject(*object, childPath(childPath(childPath(path, "add"), i), "object"), target);
      }
    }
    if (const Json* overrides = member(value, "overrides"); overrides && overrides->is_array()) {
      for (std::size_t i = 0; i < overrides->size(); ++i) {
        const Json& o = (*overrides)[i];
        const Json* at = member(o, "path");
        const Json* type = member(o, "component");
        const Json* fields = member(o, "fields");
        const int target = at && at->is_string() ? findByPath(base, at->get<std::string>()) : base;
        if (target < 0 || !type || !type->is_string() || !fields) continue;
        auto& components = out_.objects[static_cast<std::size_t>(target)].components;
        // Only the first component of the named type takes the override; if the object has none,
        // the override is dropped.
        for (std::size_t c = 0; c < components.size(); ++c) {
          if (components[c]->type != type->get_ref<const std::string&>()) continue;
          pending_.push_back({target, c, childPath(childPath(childPath(path, "overrides"), i), "fields"), fields, false});
          break;
        }
      }
    }
    return base;
  }

  // Goes down one name at a time: "Arm/Hand" finds a child "Arm" of the root, then its child
  // "Hand". Among siblings of the same name the lowest index wins, an empty path gives the root
  // itself, and an unmatched part gives -1.
  int findByPath(int root, const std::string& path) const {
    int at = root;
    std::string_view rest = path;
    while (!rest.empty()) {
      const std::size_t slash = rest.find('/');
      const std::string_view part = rest.substr(0, slash);
      int next = -1;
      for (int i = at + 1; i < static_cast<int>(out_.objects.size()); ++i)
        if (out_.objects[static_cast<std::size_t>(i)].parent == at && out_.objects[static_cast<std::size_t>(i)].name == part) {
          next = i;
          break;
        }
      if (next < 0) return -1;
      at = next;
      rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return at;
  }

  // Field values, once every id of the file is known (a reference may name a later object).
  void resolve() {
    for (const Pending& p : pending_) {
      if (!p.fields->is_object()) continue;
      FlatTree::Object& object = out_.objects[static_cast<std::size_t>(p.object)];
      std::shared_ptr<FlatTree::Component>& shared = object.components[p.component];
      // Written to here only: a component shared with the prefab's tree is copied first.
      if (shared.use_count() > 1) shared = std::make_shared<FlatTree::Component>(*shared);
      FlatTree::Component& component = *shared;
      for (const auto& [key, v] : p.fields->get_ref<const Json::object_t&>()) {
        if (p.componentEntry && (key == "type" || key == "enabled")) continue;
        FlatTree::Field field;
        field.value = &v;
        field.place = place(childPath(p.path, key), v);
        if (const Json* ref = member(v, "ref"); ref && ref->is_string()) {
          // An id this file does not know leaves ref at -1 but keeps the value, so the field still
          // counts as set.
          auto it = out_.ids.find(ref->get<std::string>());
          if (it != out_.ids.end()) field.ref = it->second - object.refBase;
        }
        component.fields[key] = field;
      }
    }
    pending_.clear();
  }

  LevelTree& owner_;
  const engine::JsonDocument& doc_;
  FlatTree& out_;
  std::vector<Pending> pending_;
};

std::shared_ptr<const engine::JsonDocument> LevelTree::document(const std::string& path) {
  auto it = documents_.find(path);
  if (it != documents_.end()) return it->second;
  engine::LoadProblems ignored;  // the engine's check reports them
  std::shared_ptr<const engine::JsonDocument> doc = assets_.document(path, ignored);
  // A null result is stored too, so an unreadable file is not tried again until it is forgotten.
  documents_[path] = doc;
  return doc;
}

namespace {
// Works on the text alone, without the disk: "prefabs/x/../a.json" and "prefabs/./a.json" both
// become "prefabs/a.json", so one file gets one entry.
std::string keyOf(const std::string& path) { return std::filesystem::path(path).lexically_normal().generic_string(); }
}  // namespace

// Pointers handed out by file() for this path end here. Trees that copied its components also
// point into its document, so forget a file only when no tree still in use has instances of it.
void LevelTree::forget(const std::string& path) {
  const std::string key = keyOf(path);
  trees_.erase(key);
  documents_.erase(key);
}

const FlatTree* LevelTree::file(const std::string& path) {
  // A path already in normal form is its own key (the usual case: prefab references).
  if (auto it = trees_.find(path); it != trees_.end()) return it->second.get();
  const std::string key = keyOf(path);
  if (auto it = trees_.find(key); it != trees_.end()) return it->second.get();
  // If A holds an instance of B and B one of A, the inner request for A ends here, B is cached
  // without that instance, and the recursion stops.
  if (reading_.count(key)) return nullptr;  // a prefab cycle
  std::shared_ptr<const engine::JsonDocument> doc = document(key);
  if (!doc) {
    trees_[key] = nullptr;
    return nullptr;
  }
  reading_.insert(key);
  auto tree = std::make_unique<FlatTree>();
  tree->file = key;
  Builder builder(*this, *doc, *tree);
  // A document with neither key gives an empty tree, not null; null is kept for files that could
  // not be read or are still being read.
  if (member(doc->root(), "scene"))
    builder.scene(doc->root());
  else if (member(doc->root(), "prefab"))
    builder.prefab(doc->root());
  reading_.erase(key);
  const FlatTree* out = tree.get();
  trees_[key] = std::move(tree);
  return out;
}

}  // namespace app
