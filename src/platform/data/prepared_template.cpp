/*
 * Holds a template's flat object list and turns it into live objects in two passes: the first
 * creates the objects and attaches their components, the second applies the fields. Both passes
 * walk objects and components in the same order, and that order alone ties a live component to its
 * prepared fields.
 */
#include "platform/data/prepared_template.h"

#include "platform/core/world.h"

namespace engine {

void PreparedTemplate::setContents(std::string name, std::vector<PreparedObject> objects,
                                   std::unordered_map<std::string, int> ids) {
  name_ = std::move(name);
  objects_ = std::move(objects);
  ids_ = std::move(ids);
}

void PreparedTemplate::clearContents() {
  objects_.clear();
  ids_.clear();
}

std::vector<GameObject*> PreparedTemplate::build(World& world, Scene& scene, GameObject* parent) const {
  (void)scene;
  std::vector<GameObject*> built(objects_.size());
  std::vector<Component*> components;
  std::vector<GameObject*> roots;
  // Every object and component first, so that fields can point at any object of the copy.
  for (std::size_t i = 0; i < objects_.size(); ++i) {
    const PreparedObject& p = objects_[i];
    // Needs parents listed before their children, or built[p.parent] would still be null here.
    GameObject* o = world.createObject(p.name, p.parent >= 0 ? built[p.parent] : parent);
    built[i] = o;
    if (p.parent < 0) roots.push_back(o);
    o->setLayer(p.layer);
    Transform& t = o->transform();
    t.setLocalPosition(p.position);
    t.setLocalRotation(p.rotation);
    t.setLocalScale(p.scale);
    if (!p.active) o->setActive(false);
    for (const PreparedComponent& pc : p.components()) {
      std::shared_ptr<Component> c = pc.type->create();
      if (!pc.enabled) c->setEnabled(false);
      // Taken before the move below, which leaves c empty.
      components.push_back(c.get());
      o->attachComponent(std::move(c));
    }
  }
  std::size_t next = 0;
  for (std::size_t i = 0; i < objects_.size(); ++i)
    for (const PreparedComponent& pc : objects_[i].components()) {
      void* target = static_cast<void*>(components[next++]);
      // Slots count from the first object of the field's own file: at i = 5 with back = 2 the
      // field gets built.data() + 3, so its slot 0 is built[3].
      for (const PreparedFieldUse& use : pc.fields) use.field->apply(target, built.data() + (i - static_cast<std::size_t>(use.back)));
    }
  return roots;
}

bool PreparedTemplate::rootHasComponent(std::string_view typeName) const {
  if (objects_.empty()) return false;
  // Only the first object is searched; further roots are not.
  for (const PreparedComponent& pc : objects_.front().components())
    if (pc.type->name == typeName) return true;
  return false;
}

}  // namespace engine
