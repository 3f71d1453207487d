/*
 * Keeps the object tree consistent when an object is switched, re-parented or given a component.
 * Each object caches whether it is active in the hierarchy, and changes to its own flag or its
 * parent are pushed down through refreshActive. The world is told only after the flags and links
 * are settled, and not at all while it is building. Tree stamps come from one counter in the
 * world, so a changed subtree gets a number newer than those before it.
 */
#include "platform/core/game_object.h"

#include <algorithm>
#include <cassert>

#include "platform/core/scene.h"
#include "platform/core/world.h"

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() = default;

void GameObject::setActive(bool active) {
  if (activeSelf_ == active) return;
  bool wasActive = activeInHierarchy_;
  activeSelf_ = active;
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
  // refreshActive stamps only the objects that flipped, so the ancestors get their new stamp here.
  if (wasActive != activeInHierarchy_) noteTreeChanged();
  if (wasActive == activeInHierarchy_ || world_->building()) return;
  if (activeInHierarchy_)
    world_->onObjectActivated(*this);
  else
    world_->onObjectDeactivated(*this);
}

void GameObject::refreshActive(bool parentActive) {
  bool active = parentActive && activeSelf_;
  if (active != activeInHierarchy_) {
    activeInHierarchy_ = active;
    treeStamp_ = ++world_->treeStamps_;  // the ancestors' stamps are the caller's to renew
  }
  for (GameObject* c : children_) c->refreshActive(activeInHierarchy_);
}

// An empty path returns this object, and a trailing slash is ignored: "Hands/" leaves an empty
// rest after "Hands" and ends there. Among siblings of equal name the first wins.
GameObject* GameObject::findChild(std::string_view path) const {
  const GameObject* at = this;
  while (!path.empty()) {
    auto slash = path.find('/');
    std::string_view part = path.substr(0, slash);
    const GameObject* next = nullptr;
    for (GameObject* c : at->children_)
      if (c->name_ == part) { next = c; break; }
    if (!next) return nullptr;
    at = next;
    path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
  }
  return const_cast<GameObject*>(at);
}

// An object is not its own descendant, which is why setParent tests that case separately.
bool GameObject::isDescendantOf(const GameObject* ancestor) const {
  for (const GameObject* p = parent_; p; p = p->parent_)
    if (p == ancestor) return true;
  return false;
}

void GameObject::setParent(GameObject* parent, bool keepWorldTransform) {
  if (parent == parent_) return;
  assert(parent != this && !(parent && parent->isDescendantOf(this)) && "an object cannot become its own descendant");
  // Read before the links change, since the world placement depends on the old parent.
  Vec3 pos = transform_.position();
  Quat rot = transform_.rotation();
  Vec3 scale = transform_.lossyScale();

  if (parent_) {
    // The old ancestors must be stamped while parent_ still leads to them; the later call reaches
    // the new ones.
    parent_->noteTreeChanged();
    auto& siblings = parent_->children_;
    siblings.erase(std::remove(siblings.begin(), siblings.end(), this), siblings.end());
  } else if (scene_) {
    scene_->removeRoot(this);
  }
  parent_ = parent;
  if (parent_) {
    parent_->children_.push_back(this);
    scene_ = parent_->scene_;
  } else if (scene_ || world_->activeScene()) {
    if (!scene_) scene_ = world_->activeScene();
    scene_->addRoot(this);
  }
  noteChanged();  // the world placement may change with the parent
  noteTreeChanged();
  transform_.forgetWorldPlacement();
  // Children follow the new scene.
  std::vector<GameObject*> subtree;
  collectSubtree(subtree);
  for (GameObject* o : subtree) o->scene_ = scene_;

  if (keepWorldTransform) {
    transform_.setPosition(pos);
    transform_.setRotation(rot);
    Vec3 parentScale = parent_ ? parent_->transform_.lossyScale() : Vec3::one();
    // World scale 2 under a parent of scale 4 gives local 0.5; a zero parent axis keeps the world
    // value instead of dividing.
    auto div = [](float a, float b) { return b == 0.0f ? a : a / b; };
    transform_.setLocalScale({div(scale.x, parentScale.x), div(scale.y, parentScale.y), div(scale.z, parentScale.z)});
  }

  bool wasActive = activeInHierarchy_;
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
  if (wasActive != activeInHierarchy_ && !world_->building()) {
    if (activeInHierarchy_)
      world_->onObjectActivated(*this);
    else
      world_->onObjectDeactivated(*this);
  }
}

void GameObject::attachComponent(std::shared_ptr<Component> component) {
  assert(component && !component->owner_ && "a component belongs to one object");
  component->owner_ = this;
  // Taken before the move, which leaves the pointer null.
  Component& c = *component;
  components_.push_back(std::move(component));
  world_->registerComponent(c);
}

void GameObject::noteTreeChanged() {
  std::uint64_t stamp = ++world_->treeStamps_;
  for (GameObject* o = this; o; o = o->parent_) o->treeStamp_ = stamp;
}

void GameObject::listChange() {
  changeNoted_ = true;
  world_->changedObjects_.push_back(this);
}

void GameObject::collectSubtree(std::vector<GameObject*>& out) {
  out.push_back(this);
  for (GameObject* c : children_) c->collectSubtree(out);
}

void Scene::removeRoot(GameObject* o) { roots_.erase(std::remove(roots_.begin(), roots_.end(), o), roots_.end()); }

}  // namespace engine
