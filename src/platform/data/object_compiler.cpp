/*
 * Builds the flat list objects_ from JSON in two passes. addObject works on the context's current
 * value and recurses through children, prefab copies and additions, filling ids_ and queueing
 * component values in pending_. compileFields then works off that queue, with ids resolved by
 * objectSlot, which the constructor hands to the context. Both tables hold raw pointers into the
 * JSON, so the document must outlive the two passes. Faults go to ctx_ and reading carries on,
 * with -1 standing for an object that could not be placed.
 */
#include "platform/data/object_compiler.h"

#include <algorithm>
#include <cmath>

#include "platform/data/asset_database.h"
#include "platform/data/field_codec.h"
#include "platform/data/unknown_field.h"

namespace engine {

namespace {

constexpr const char* kObjectKeys = "id, name, layer, active, position, rotation, scale, components, children";
constexpr const char* kInstanceKeys = "instance, id, name, layer, active, position, rotation, scale, overrides, add";

// Null when the key is absent. `object` must already be known to be a JSON object, since get_ref
// throws on another type.
const Json* member(const Json& object, std::string_view key) {
  for (const auto& m : object.get_ref<const Json::object_t&>())
    if (m.first == key) return &m.second;
  return nullptr;
}

}  // namespace

ObjectCompiler::ObjectCompiler(DocumentContext& ctx, AssetDatabase& assets) : ctx_(ctx), assets_(assets) {
  // The callback captures `this`, so the compiler must stay where it was built and outlive the
  // context's last id lookup.
  ctx_.setObjectSlots([this](const std::string& id, std::string_view typeName, FieldContext::ComponentTest isType) {
    return objectSlot(id, typeName, isType);
  });
}

int ObjectCompiler::addObject(int parent) {
  const Json& value = *ctx_.current();
  if (!value.is_object()) {
    ctx_.error("expected an object {\"name\": ...} or a prefab instance {\"instance\": ...}");
    return -1;
  }
  // The presence of "instance" decides, whatever its value: {"instance": 5} is reported as a bad
  // prefab path, not as an unknown key.
  if (member(value, "instance")) return addInstance(value, parent);
  return addPlainObject(value, parent);
}

// The object takes its slot before its children are read, so its index is lower than theirs;
// findByPath counts on this. A missing name or a bad "children" list is reported, but the object
// stays in the list and its index is still returned.
int ObjectCompiler::addPlainObject(const Json& value, int parent) {
  const int index = static_cast<int>(objects_.size());
  objects_.emplace_back();
  objects_[index].parent = parent;
  bool named = false;
  const Json* children = nullptr;
  for (const auto& [key, v] : value.get_ref<const Json::object_t&>()) {
    ChildScope at(ctx_, key, v);
    if (key == "name") {
      if (v.is_string()) {
        objects_[index].name = v.get<std::string>();
        named = true;
      } else {
        ctx_.error("expected the object's name as a string");
        named = true;  // reported already
      }
    } else if (key == "id") {
      registerId(v, index);
    } else if (readTransformKey(key, v, objects_[index])) {
    } else if (key == "components") {
      if (!v.is_array()) {
        ctx_.error("expected a list of components");
        continue;
      }
      for (std::size_t i = 0; i < v.size(); ++i) {
        ChildScope item(ctx_, i, v[i]);
        readComponent(v[i], index);
      }
    } else if (key == "children") {
      // Read after the loop, so that wherever "children" stands among the keys, the parent's id is
      // registered and its components queued before those of its children.
      children = &v;
    } else {
      ctx_.errorAtKey("unknown key \"" + key + "\" (an object takes " + kObjectKeys + ")");
    }
  }
  if (!named) ctx_.error("an object needs a \"name\"");
  if (children) {
    ChildScope at(ctx_, "children", *children);
    if (!children->is_array()) {
      ctx_.error("expected a list of objects");
      return index;
    }
    for (std::size_t i = 0; i < children->size(); ++i) {
      ChildScope item(ctx_, i, (*children)[i]);
      addObject(index);
    }
  }
  return index;
}

namespace {
constexpr float kMaxAngle = 1e6f;
}  // namespace

// True means the key was a placement key, even when its value was refused; false lets the caller
// try other keys. Codec faults show as a problem count that differs from `before`. Layer, rotation
// and scale go through a local, so a refused value leaves `out` with what it had, which on an
// instance is the prefab's value.
bool ObjectCompiler::readTransformKey(const std::string& key, const Json& value, PreparedObject& out) {
  const std::size_t before = ctx_.problemCount();
  if (key == "layer") {
    int layer = out.layer;
    FieldCodec<int>::read(value, layer, ctx_);
    if (ctx_.problemCount() != before) return true;
    if (layer < 0 || layer > 31) {
      ctx_.error("a layer is a whole number from 0 to 31");
      return true;
    }
    out.layer = layer;
  } else if (key == "active") {
    FieldCodec<bool>::read(value, out.active, ctx_);
  } else if (key == "position") {
    FieldCodec<Vec3>::read(value, out.position, ctx_);
  } else if (key == "rotation") {
    // 1000000 passes and 1000001 is refused. NaN needs the separate finite test, as it compares
    // false with any limit.
    Vec3 euler;
    FieldCodec<Vec3>::read(value, euler, ctx_);
    if (ctx_.problemCount() != before) return true;
    // Past a million degrees a float angle is off by more than a sixteenth of a degree: not a
    // rotation anyone meant.
    for (float angle : {euler.x, euler.y, euler.z})
      if (!std::isfinite(angle) || std::fabs(angle) > kMaxAngle) {
        ctx_.error("a rotation angle must be a number of degrees from -1000000 to 1000000");
        return true;
      }
    out.rotation = Quat::fromEuler(euler);
  } else if (key == "scale") {
    Vec3 scale;
    FieldCodec<Vec3>::read(value, scale, ctx_);
    if (ctx_.problemCount() != before) return true;
    // A scale of 0 collapses the object with its volumes and children to nothing.
    for (float factor : {scale.x, scale.y, scale.z})
      if (!std::isfinite(factor) || factor == 0.0f) {
        ctx_.error("a scale must be a finite number other than 0 on each axis");
        return true;
      }
    out.scale = scale;
  } else {
    return false;
  }
  return true;
}

// Settles the type and the enabled flag now and queues the rest, since fields may name objects not
// read yet. Other keys are not checked here; compileFields reports those that are no field of the
// type.
void ObjectCompiler::readComponent(const Json& value, int object) {
  if (!value.is_object()) {
    ctx_.error("expected a component {\"type\": \"...\", ...}");
    return;
  }
  const Json* type = member(value, "type");
  if (!type) {
    ctx_.error("a component needs a \"type\"");
    return;
  }
  PreparedComponent pc;
  {
    ChildScope at(ctx_, "type", *type);
    if (!type->is_string()) {
      ctx_.error("expected a component type name");
      return;
    }
    pc.type = assets_.registry().findComponent(type->get_ref<const std::string&>());
    if (!pc.type) {
      ctx_.error("unknown component type \"" + type->get<std::string>() + "\"");
      return;
    }
  }
  if (const Json* enabled = member(value, "enabled")) {
    ChildScope at(ctx_, "enabled", *enabled);
    FieldCodec<bool>::read(*enabled, pc.enabled, ctx_);
  }
  pc.defaults = defaultsOf(*pc.type);
  auto& components = objects_[object].ownComponents();
  components.push_back(std::move(pc));
  // The path is stored as text because the scopes that make it up are closed by the time
  // compileFields runs.
  pending_.push_back({object, components.size() - 1, ctx_.path(), &value, true});
}

// An instance: its prefab's objects copied in under `parent`, then the instance's own keys on the
// copy's root, then its additions and overrides (additions first, so overrides may reach them).
int ObjectCompiler::addInstance(const Json& value, int parent) {
  std::shared_ptr<const PreparedTemplate> prefab = readInstancePrefab(*member(value, "instance"));
  const int base = prefab ? copyPrefab(*prefab, parent) : -1;
  // Runs even when the prefab failed (base -1), so that faults in the instance's own keys are
  // still reported and its id is registered with slot -1. The two lists then go unread, as their
  // paths have no objects to reach.
  const InstanceLists lists = readInstanceKeys(value, prefab.get(), base);
  if (base < 0) return -1;
  readInstanceList(lists.additions, "add", "expected a list of {\"path\": ..., \"object\": {...}}",
                   &ObjectCompiler::readAddition, base);
  readInstanceList(lists.overrides, "overrides",
                   "expected a list of {\"path\": ..., \"component\": ..., \"fields\": {...}}",
                   &ObjectCompiler::readOverride, base);
  return base;
}

std::shared_ptr<const PreparedTemplate> ObjectCompiler::readInstancePrefab(const Json& source) {
  ChildScope at(ctx_, "instance", source);
  if (source.is_string()) return assets_.prefabInstance(source.get<std::string>(), ctx_);
  ctx_.error("expected the path of a prefab file");
  return nullptr;
}

int ObjectCompiler::copyPrefab(const PreparedTemplate& prefab, int parent) {
  const int base = static_cast<int>(objects_.size());
  for (const PreparedObject& p : prefab.objects()) {
    objects_.push_back(p);  // its components shared with the prefab's: fields count from their own object
    // With 5 objects present and `parent` 2, prefab parents -1, 0, 1 become 2, 5, 6.
    objects_.back().parent = p.parent < 0 ? parent : p.parent + base;
  }
  return base;
}

ObjectCompiler::InstanceLists ObjectCompiler::readInstanceKeys(const Json& value, const PreparedTemplate* prefab,
                                                               int base) {
  InstanceLists lists;
  PreparedObject ignored;  // takes the root's keys when the prefab could not be read
  for (const auto& [key, v] : value.get_ref<const Json::object_t&>()) {
    if (key == "instance") continue;
    ChildScope at(ctx_, key, v);
    PreparedObject& root = base >= 0 ? objects_[base] : ignored;
    if (key == "id") {
      registerId(v, base);
      if (prefab && v.is_string()) registerInnerIds(v.get_ref<const std::string&>(), prefab->ids(), base, v);
    } else if (key == "name") {
      if (v.is_string())
        root.name = v.get<std::string>();
      else
        ctx_.error("expected the object's name as a string");
    } else if (readTransformKey(key, v, root)) {
    } else if (key == "overrides") {
      lists.overrides = &v;
    } else if (key == "add") {
      lists.additions = &v;
    } else {
      ctx_.errorAtKey("unknown key \"" + key + "\" (a prefab instance takes " + kInstanceKeys +
                      "; its objects change through \"overrides\" and \"add\")");
    }
  }
  return lists;
}

// An absent list is no fault. The item's index joins the path, so a fault in the third override is
// placed under "/overrides/2", and the loop goes on after it.
void ObjectCompiler::readInstanceList(const Json* list, const char* key, const char* expected,
                                      void (ObjectCompiler::*readItem)(const Json&, int), int base) {
  if (!list) return;
  ChildScope at(ctx_, key, *list);
  if (!list->is_array()) {
    ctx_.error(expected);
    return;
  }
  for (std::size_t i = 0; i < list->size(); ++i) {
    ChildScope item(ctx_, i, (*list)[i]);
    (this->*readItem)((*list)[i], base);
  }
}

// Queues the override's "fields" behind the entries already pending, so compileFields appends them
// after the fields the component got from its prefab or an addition. If the object has several
// components of the type, the first one takes the override.
void ObjectCompiler::readOverride(const Json& value, int root) {
  if (!value.is_object()) {
    ctx_.error("expected {\"path\": ..., \"component\": ..., \"fields\": {...}}");
    return;
  }
  int target = root;
  const Json* component = nullptr;
  const Json* fields = nullptr;
  // False once the path has failed and been reported. The other keys are still checked, then the
  // override is dropped without a second message.
  bool placed = true;
  for (const auto& [key, v] : value.get_ref<const Json::object_t&>()) {
    ChildScope at(ctx_, key, v);
    if (key == "path") {
      if (!v.is_string()) {
        ctx_.error("expected a path of child names such as \"Mesh/Liquid\" (\"\" for the instance's root)");
        placed = false;
      } else {
        target = findByPath(root, v.get<std::string>());
        placed = target >= 0;
      }
    } else if (key == "component") {
      component = &v;
    } else if (key == "fields") {
      fields = &v;
    } else {
      ctx_.errorAtKey("unknown key \"" + key + "\" (an override takes path, component, fields)");
    }
  }
  if (!component || !fields) {
    ctx_.error("an override needs a \"component\" and its \"fields\"");
    return;
  }
  // Built before the "component" scope opens, which would put "/component" into the path.
  std::string fieldsPath = ctx_.path() + "/fields";
  ChildScope at(ctx_, "component", *component);
  if (!component->is_string()) {
    ctx_.error("expected a component type name");
    return;
  }
  if (!placed) return;
  const std::string& typeName = component->get_ref<const std::string&>();
  const auto& components = objects_[target].components();
  for (std::size_t i = 0; i < components.size(); ++i) {
    if (components[i].type->name != typeName) continue;
    pending_.push_back({target, i, std::move(fieldsPath), fields, false});
    return;
  }
  if (!assets_.registry().findComponent(typeName))
    ctx_.error("unknown component type \"" + typeName + "\"");
  else
    ctx_.error("object \"" + objects_[target].name + "\" has no " + typeName);
}

// Items are applied in list order to the live objects_, so a later addition may name a path
// through an object that an earlier one put in.
void ObjectCompiler::readAddition(const Json& value, int root) {
  if (!value.is_object()) {
    ctx_.error("expected {\"path\": ..., \"object\": {...}}");
    return;
  }
  int target = root;
  const Json* object = nullptr;
  for (const auto& [key, v] : value.get_ref<const Json::object_t&>()) {
    ChildScope at(ctx_, key, v);
    if (key == "path") {
      if (v.is_string()) {
        target = findByPath(root, v.get<std::string>());
      } else {
        ctx_.error("expected a path of child names such as \"Mesh/Liquid\" (\"\" for the instance's root)");
        target = -1;
      }
    } else if (key == "object") {
      object = &v;
    } else {
      ctx_.errorAtKey("unknown key \"" + key + "\" (an addition takes path, object)");
    }
  }
  if (!object) {
    ctx_.error("an addition needs an \"object\"");
    return;
  }
  if (target < 0) return;
  // addObject takes its JSON from the context's current value, so this scope must be open when it
  // is called.
  ChildScope at(ctx_, "object", *object);
  addObject(target);
}

// "Mesh/Liquid" looks for a child "Mesh" of the root, then for a child "Liquid" of that. The empty
// path gives `root` itself. The root's own name is not compared, so renaming an instance does not
// break its paths. Among siblings of the same name the earliest in objects_ wins.
int ObjectCompiler::findByPath(int root, const std::string& path) {
  int at = root;
  std::string_view rest = path;
  while (!rest.empty()) {
    std::size_t slash = rest.find('/');
    std::string_view part = rest.substr(0, slash);
    int next = -1;
    for (int i = at + 1; i < static_cast<int>(objects_.size()); ++i)
      if (objects_[i].parent == at && objects_[i].name == part) {
        next = i;
        break;
      }
    if (next < 0) {
      ctx_.error("no child \"" + std::string(part) + "\" under \"" + objects_[at].name + "\"");
      return -1;
    }
    at = next;
    rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
  }
  return at;
}

void ObjectCompiler::registerId(const Json& value, int slot) {
  if (!value.is_string() || value.get_ref<const std::string&>().empty()) {
    ctx_.error("expected an id: a string that is not empty");
    return;
  }
  const std::string& id = value.get_ref<const std::string&>();
  if (id.find('/') != std::string::npos) {
    ctx_.error("an id cannot hold '/' (it joins an instance's id to an id inside its prefab)");
    return;
  }
  // try_emplace keeps the first owner on a duplicate, so references go on meaning the first
  // object.
  auto [it, added] = ids_.try_emplace(id, IdEntry{slot, &value});
  if (added) return;
  const SourcePos first = ctx_.document().positionOf(*it->second.at);
  ctx_.error("id \"" + id + "\" is used twice in this file (first at line " + std::to_string(first.line) +
             ", column " + std::to_string(first.column) + ")");
}

// For an instance "door" copied in at base 10, the inner id "handle" with slot 3 becomes
// "door/handle" with slot 13. The entries point at the instance's "id" value, as inner ids have no
// text of their own in this file.
void ObjectCompiler::registerInnerIds(const std::string& prefix, const std::unordered_map<std::string, int>& inner,
                                      int base, const Json& at) {
  if (prefix.empty() || prefix.find('/') != std::string::npos) return;  // reported by registerId
  for (const auto& [id, slot] : inner) ids_.try_emplace(prefix + "/" + id, IdEntry{base + slot, &at});
}

// Gives the id's index in objects_, or -1. `isType` wins over `typeName` when both are given; with
// neither, any object will do. The type test runs on the shared defaults held by each prepared
// component.
int ObjectCompiler::objectSlot(const std::string& id, std::string_view typeName, FieldContext::ComponentTest isType) {
  auto it = ids_.find(id);
  if (it == ids_.end()) {
    // An id inside an instance whose prefab could not be read: that fault is reported already.
    auto slash = id.find('/');
    // For "door/handle" the owner is "door", the part before the first slash.
    auto owner = slash == std::string::npos ? ids_.end() : ids_.find(id.substr(0, slash));
    if (owner != ids_.end() && owner->second.slot < 0) return -1;
    ctx_.error("no object with id \"" + id + "\" in this file");
    return -1;
  }
  const int slot = it->second.slot;
  if (slot < 0) return -1;
  if (!isType && typeName.empty()) return slot;
  const PreparedObject& o = objects_[slot];
  bool found = std::any_of(o.components().begin(), o.components().end(), [&](const PreparedComponent& pc) {
    return isType ? isType(*pc.defaults) : pc.type->name == typeName;
  });
  if (found) return slot;
  ctx_.error("object \"" + id + "\" has no " + (typeName.empty() ? std::string("component of the needed type") : std::string(typeName)));
  return -1;
}

void ObjectCompiler::compileFields() {
  for (const PendingFields& p : pending_) {
    ctx_.restart(p.path, *p.value);
    if (!p.value->is_object()) {
      ctx_.error("expected an object of field values {\"field\": value, ...}");
      continue;
    }
    for (const auto& [key, v] : p.value->get_ref<const Json::object_t&>()) {
      // In an override these two names get no special treatment and are looked up as fields.
      if (p.componentEntry && (key == "type" || key == "enabled")) continue;
      ChildScope at(ctx_, key, v);
      const PreparedComponent& seen = objects_[p.object].components()[p.component];
      const FieldInfo* field = seen.type->field(key);
      if (!field) {
        ctx_.errorAtKey(unknownFieldMessage(key, *seen.type));
        continue;
      }
      compileField(*field, p.object, p.component, v);
    }
  }
  // Without this a second call would append the same fields again.
  pending_.clear();
}

// Checks one value and turns it into a field use, recording the objects it refers to. A field
// without `compile` is read into a scratch component that is thrown away, just to find faults and
// record references. A setter is kept only if no object was recorded; otherwise the value is
// replayed through field.read. A faulty value adds nothing.
void ObjectCompiler::compileField(const FieldInfo& field, int object, std::size_t index, const Json& value) {
  const PreparedComponent& component = objects_[object].components()[index];
  FieldReads reads;
  ctx_.setRecording(&reads);
  const std::size_t before = ctx_.problemCount();
  FieldSetter setter;
  if (field.compile) {
    setter = field.compile(static_cast<const void*>(component.defaults.get()), value, ctx_);
  } else {
    std::shared_ptr<Component> scratch = component.type->create();
    field.read(static_cast<void*>(scratch.get()), value, ctx_);
  }
  // `reads` is a local, so the context must let go of it before either return below.
  ctx_.setRecording(nullptr);
  if (ctx_.problemCount() != before) return;
  // References count from the file's first object, index 0 here.
  std::vector<PreparedFieldUse>& fields = objects_[object].ownComponents()[index].fields;
  if (setter && reads.objects.empty())
    fields.push_back({PreparedField::value(std::move(setter)), object});
  else
    fields.push_back({PreparedField::replay(field.read, value, std::move(reads)), object});
}

// Makes one default component per type on first use and shares it between this file's components
// of that type.
std::shared_ptr<const Component> ObjectCompiler::defaultsOf(const ComponentTypeInfo& type) {
  auto& slot = defaults_[&type];
  if (!slot) slot = type.create();
  return slot;
}

// Slots are indexes into this file's list; registerInnerIds adds the base of the copy to them.
// Instances whose prefab failed are left out, having no object to point at.
std::unordered_map<std::string, int> ObjectCompiler::exportedIds() const {
  std::unordered_map<std::string, int> out;
  for (const auto& [id, entry] : ids_)
    if (entry.slot >= 0) out.emplace(id, entry.slot);
  return out;
}

}  // namespace engine
