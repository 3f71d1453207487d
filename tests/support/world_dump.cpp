/*
 * Writes a world as plain text for comparing two of them. Scenes are taken in order, each root is
 * walked parent before children, and every object appends its lines to one shared string. Nothing
 * is sorted, so a different order of scenes, objects or components shows up as a difference as
 * well.
 */
#include "support/world_dump.h"

#include "platform/core/game_object.h"
#include "platform/core/scene.h"
#include "platform/core/type_registry.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"

namespace sd_test {

namespace {

void appendVec(std::string& out, std::initializer_list<float> parts) {
  for (float f : parts) {
    engine::detail::writeValue(f, out);
    out += ' ';
  }
}

// The depth number alone tells the nesting: a root prints 0, its children 1, and a child's lines
// follow all component lines of its parent.
void dumpObject(const engine::GameObject& o, int depth, std::string& out) {
  const engine::Transform& t = o.transform();
  const engine::Vec3 p = t.localPosition(), s = t.localScale();
  const engine::Quat r = t.localRotation();
  out += std::to_string(depth) + " " + o.name() + " layer " + std::to_string(o.layer()) + (o.activeSelf() ? " on " : " off ");
  appendVec(out, {p.x, p.y, p.z, r.x, r.y, r.z, r.w, s.x, s.y, s.z});
  out += '\n';
  const engine::TypeRegistry& registry = engine::TypeRegistry::global();
  for (const auto& c : o.components()) {
    const std::string_view name = registry.nameOf(*c);
    out += "  " + std::string(name) + (c->enabled() ? " enabled\n" : " disabled\n");
    const engine::ComponentTypeInfo* info = registry.findComponent(name);
    // A component without registered type information still leaves its name line, just no fields.
    if (!info) continue;
    for (const engine::FieldInfo& f : info->fields) {
      out += "    " + f.name + " = ";
      // The writer takes an untyped pointer, so the address is fixed as that of the Component base
      // before the type is lost. A field without a writer keeps its name with nothing after the
      // equals sign.
      if (f.write) f.write(static_cast<const void*>(static_cast<const engine::Component*>(c.get())), out);
      out += '\n';
    }
  }
  for (const engine::GameObject* child : o.children()) dumpObject(*child, depth + 1, out);
}

}  // namespace

std::string dumpWorld(const engine::World& world) {
  std::string out;
  for (const auto& scene : world.loadedScenes()) {
    out += "scene " + scene->name() + "\n";
    for (const engine::GameObject* root : scene->roots()) dumpObject(*root, 0, out);
  }
  return out;
}

}  // namespace sd_test
