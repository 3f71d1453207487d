#pragma once
// A scene object: name, layer, active flag, transform, components and children.
// Owned by the world; others hold it through Handle<GameObject>.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/transform.h"

namespace engine {

class Scene;
class World;

class GameObject : public std::enable_shared_from_this<GameObject> {
 public:
  GameObject(World& world, std::string name);
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;
  ~GameObject();

  const std::string& name() const { return name_; }
  void setName(std::string name) { name_ = std::move(name); }
  int layer() const { return layer_; }
  void setLayer(int layer) {
    if (layer_ == layer) return;
    layer_ = layer;
    noteChanged();
  }

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  // Switching off disables the components of this object and its descendants (their disable
  // steps run) and stops the routines they own; switching on enables them again.
  void setActive(bool active);

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  GameObject* parent() const { return parent_; }
  const std::vector<GameObject*>& children() const { return children_; }
  std::size_t childCount() const { return children_.size(); }
  GameObject* child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
  // Child by name path ("Hands/Right"), or nullptr.
  GameObject* findChild(std::string_view path) const;
  // Re-parents; by default keeps the world position, rotation and scale.
  void setParent(GameObject* parent, bool keepWorldTransform = true);
  bool isDescendantOf(const GameObject* ancestor) const;
  // Puts this object on the world's list of objects whose placement or layer changed (once until
  // the list is next taken). Transform and layer setters call it.
  void noteChanged() {
    if (!changeNoted_) listChange();
  }

  // Changes whenever what lies under this object (itself included) may have changed: an object
  // made, re-parented or removed below it, a part switched on or off, or a system's note (a volume
  // joining or leaving). What a cache keeps about the subtree holds while it stands still.
  std::uint64_t treeStamp() const { return treeStamp_; }
  // Gives this object and its ancestors a new tree stamp.
  void noteTreeChanged();

  World& world() const { return *world_; }
  Scene* scene() const { return scene_; }
  // True once destroyed; the object stays usable until the end of the frame.
  bool isDestroyed() const { return destroyPending_; }
  bool isRemoved() const { return removed_; }
  Handle<GameObject> handle() { return Handle<GameObject>(shared_from_this()); }

  template <class T, class... Args>
  T* addComponent(Args&&... args) {
    auto c = std::make_shared<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    attachComponent(std::move(c));
    return raw;
  }
  void attachComponent(std::shared_ptr<Component> component);
  const std::vector<std::shared_ptr<Component>>& components() const { return components_; }

  // Lookups. On this object:
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // This object and its descendants, depth-first, this object first. Without includeInactive only
  // objects active in the hierarchy are searched.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    T* found = nullptr;
    visitDepthFirst(includeInactive, [&](const GameObject& o) {
      found = o.getComponent<T>();
      return found == nullptr;
    });
    return found;
  }
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    visitDepthFirst(includeInactive, [&](const GameObject& o) {
      for (T* t : o.getComponents<T>()) out.push_back(t);
      return true;
    });
    return out;
  }
  // This object and its ancestors, nearest first.
  template <class T>
  T* getComponentInParent() const {
    for (const GameObject* o = this; o; o = o->parent_)
      if (T* t = o->getComponent<T>()) return t;
    return nullptr;
  }

  // Visits this object and its descendants depth-first until `fn` returns false.
  template <class Fn>
  bool visitDepthFirst(bool includeInactive, Fn&& fn) const {
    if (!includeInactive && !activeInHierarchy_) return true;
    if (!fn(const_cast<GameObject&>(*this))) return false;
    for (GameObject* c : children_)
      if (!c->visitDepthFirst(includeInactive, fn)) return false;
    return true;
  }

 private:
  friend class World;
  friend class Scene;
  void refreshActive(bool parentActive);
  void collectSubtree(std::vector<GameObject*>& out);
  void listChange();

  World* world_;
  Scene* scene_ = nullptr;
  std::string name_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyPending_ = false;
  bool removed_ = false;
  bool changeNoted_ = false;  // on the world's change list
  std::uint64_t serial_ = 0;  // the world's count of objects made, at this one's making
  std::size_t slot_ = 0;      // where the world's list of objects holds it
  std::uint64_t treeStamp_ = 0;
  Transform transform_;
  GameObject* parent_ = nullptr;
  std::vector<GameObject*> children_;
  std::vector<std::shared_ptr<Component>> components_;
};

}  // namespace engine
