#include "platform/core/world.h"

#include <algorithm>
#include <cassert>

#include "platform/core/routines.h"
#include "platform/core/singleton_cache.h"

namespace engine {

namespace {
// Destroy steps may destroy more objects, whose destroy steps may destroy more: the sweep repeats
// until none is pending. 64 rounds is far beyond any chain a level builds (the deepest is a
// handful); a chain longer than that is a loop, and what it still marks waits for the next frame's
// sweep instead of hanging this one.
constexpr int kMaxSweepRounds = 64;
}  // namespace

// The world's own systems come first, made here rather than on first use: a singleton look-up
// from inside a system's notification must not grow the system list being walked.
World::World() : routines_(&system<Routines>()), singletons_(&system<SingletonCache>()) {}

World::~World() {
  unloadAllScenes();
  routines_->stopAll();  // before any system goes: a routine's locals may reach one
}

// ---------------------------------------------------------------- frame

void World::step(float dt) {
  // Time moves first, so the hooks of this frame see the new time. The load comes before the
  // starts, so a new scene's active components can start and update in the same frame, while a
  // load requested later in the frame waits for the next one.
  ++frame_;
  dt_ = dt;
  time_ += dt;
  applyPendingLoad();
  runStarts();
  input_.poll();
  runStage(FrameStage::AfterInput, dt);
  runStage(FrameStage::Contacts, dt);
  runUpdates(dt);
  runStage(FrameStage::Routines, dt);
  runStage(FrameStage::Tweens, dt);
  sweepDestroyed();
  runStage(FrameStage::EndOfFrame, dt);
}

void World::runStage(FrameStage stage, float dt) {
  // The size is read again each turn: a system first used during a stage is appended to the list
  // and still gets this stage.
  for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->runStage(stage, dt);
}

void World::runStarts() {
  if (lifecycleChanges_ == startsLookedAt_) return;
  startsLookedAt_ = lifecycleChanges_;
  // Starts may register components: they join pendingStart_, after those still waiting.
  startingNow_.clear();
  startingNow_.swap(pendingStart_);
  bool started = false;
  for (Component* c : startingNow_) {
    if (c->removed() || c->hasStarted()) continue;
    if (!c->awoken() || !c->isActiveAndEnabled()) {
      pendingStart_.push_back(c);
      continue;
    }
    c->markStarted();
    started = true;
    c->start();
    if (c->hasUpdate_) startedNow_.push_back(c);
  }
  if (started) ++lifecycleChanges_;  // a start may ready others without a change seen here
  if (startedNow_.empty()) return;
  // They join the updaters in the order of registration.
  auto bySerial = [](const Component* a, const Component* b) { return a->serial_ < b->serial_; };
  std::sort(startedNow_.begin(), startedNow_.end(), bySerial);
  const std::ptrdiff_t before = static_cast<std::ptrdiff_t>(updaters_.size());
  updaters_.insert(updaters_.end(), startedNow_.begin(), startedNow_.end());
  std::inplace_merge(updaters_.begin(), updaters_.begin() + before, updaters_.end(), bySerial);
  startedNow_.clear();
}

void World::runUpdates(float dt) {
  // Components added by an update lie beyond n and are left for later frames; the index stays
  // valid if the vector reallocates.
  const std::size_t n = updaters_.size();
  bool emptyFound = false;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (c->state_ == Lifecycle::Started && c->isActiveAndEnabled()) {
      c->update(dt);
      emptyFound = emptyFound || !c->hasUpdate_;
    }
  }
  // Dropped after the loop, since erasing inside it would shift the entries still to be visited.
  if (emptyFound) std::erase_if(updaters_, [](const Component* c) { return !c->hasUpdate_; });
}

// ---------------------------------------------------------------- objects

GameObject* World::createObject(std::string name, GameObject* parent) {
  auto obj = std::make_shared<GameObject>(*this, std::move(name));
  GameObject* raw = obj.get();
  raw->serial_ = ++serials_;
  raw->slot_ = objects_.size();
  objects_.push_back(std::move(obj));
  if (parent) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    parent->children_.push_back(raw);
    raw->refreshActive(parent->activeInHierarchy_);
    raw->noteTreeChanged();
  } else {
    raw->scene_ = buildScene_ ? buildScene_ : &defaultScene();
    raw->scene_->addRoot(raw);
    raw->treeStamp_ = ++treeStamps_;
  }
  return raw;
}

Scene& World::defaultScene() {
  // Lets objects be created before any scene is loaded; -1 is also what activeSceneBuildIndex()
  // reports when there is none.
  if (scenes_.empty()) scenes_.push_back(std::make_unique<Scene>("Untitled", -1));
  return *scenes_.front();
}

std::vector<GameObject*> World::buildTemplate(const Template& t, Scene& scene, GameObject* parent) {
  Scene* outer = buildScene_;
  buildScene_ = &scene;
  ++buildDepth_;
  std::vector<GameObject*> roots = t.build(*this, scene, parent);
  --buildDepth_;
  ++lifecycleChanges_;
  buildScene_ = outer;
  return roots;
}

GameObject* World::instantiate(const Template& t, Vec3 position, Quat rotation, GameObject* parent) {
  Scene& scene = parent && parent->scene_ ? *parent->scene_ : defaultScene();
  std::vector<GameObject*> roots = buildTemplate(t, scene, parent);
  // Placed before activation, so awake and onEnable already see the final position. Both values
  // are in world space, and each root gets the same ones.
  for (GameObject* r : roots) {
    r->transform().setPosition(position);
    r->transform().setRotation(rotation);
  }
  for (GameObject* r : roots)
    if (r->activeInHierarchy()) activateTree(*r);
  return roots.empty() ? nullptr : roots.front();
}

GameObject* World::instantiate(const Template& t, GameObject* parent) {
  Scene& scene = parent && parent->scene_ ? *parent->scene_ : defaultScene();
  std::vector<GameObject*> roots = buildTemplate(t, scene, parent);
  for (GameObject* r : roots)
    if (r->activeInHierarchy()) activateTree(*r);
  return roots.empty() ? nullptr : roots.front();
}

void World::destroy(GameObject* object, float delaySeconds) {
  if (!object || object->removed_) return;
  if (delaySeconds > 0) {
    delayedDestroys_.push_back({object->handle(), time_ + delaySeconds});
    return;
  }
  std::vector<GameObject*> subtree;
  object->collectSubtree(subtree);
  for (GameObject* o : subtree) {
    if (o->destroyPending_) continue;
    o->destroyPending_ = true;
    destroyMarked_.push_back(o);
    for (WorldSystem* s : systemOrder_) s->onObjectDestroyMarked(*o);
  }
  destroyQueued_ = true;
}

GameObject* World::findObject(std::string_view name) const {
  GameObject* found = nullptr;
  for (const auto& s : scenes_)
    for (GameObject* root : s->roots()) {
      // Passing true takes in inactive objects, which findFirstActive() leaves out. Returning
      // false from the visitor ends the walk at the first match.
      root->visitDepthFirst(true, [&](const GameObject& o) {
        if (o.name() == name) found = const_cast<GameObject*>(&o);
        return found == nullptr;
      });
      if (found) return found;
    }
  return nullptr;
}

// ---------------------------------------------------------------- lifecycle

void World::registerComponent(Component& c) {
  ++lifecycleChanges_;
  c.serial_ = ++serials_;
  c.slot_ = components_.size();
  components_.push_back(&c);
  pendingStart_.push_back(&c);
  if (building()) return;
  for (WorldSystem* s : systemOrder_) s->onComponentAdded(*c.owner_);
  if (c.owner_->activeInHierarchy()) bringUp(c);
}

void World::bringUp(Component& c) {
  ++lifecycleChanges_;
  if (c.removed()) return;
  if (!c.awoken()) {
    c.state_ = Lifecycle::Awake;
    c.awake();
  }
  // Awake may have switched the component or its object off.
  if (c.enabled_ && !c.live() && c.owner_->activeInHierarchy()) {
    c.setLive(true);
    c.onEnable();
  }
}

void World::activateTree(GameObject& root) {
  // Collected first: handlers may re-parent or create objects while we walk.
  std::vector<Handle<GameObject>> order;
  root.visitDepthFirst(false, [&](GameObject& o) {
    order.push_back(o.handle());
    return true;
  });
  // An earlier hook may have removed, switched off or extended a later object, hence the handle,
  // the activity test before each component and the size read on each turn.
  for (auto& h : order) {
    GameObject* o = h.get();
    if (!o || o->removed_) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      if (!o->activeInHierarchy()) break;
      bringUp(*o->components_[i]);
    }
  }
}

void World::disableComponent(Component& c) {
  // Pairs the hooks: onDisable runs only for a component that went live, and once, because the
  // flag drops before the call.
  if (!c.live()) return;
  c.setLive(false);
  c.onDisable();
}

void World::onObjectActivated(GameObject& o) {
  ++lifecycleChanges_;
  activateTree(o);
}

void World::onObjectDeactivated(GameObject& o) {
  std::vector<GameObject*> subtree;
  o.collectSubtree(subtree);
  std::vector<Handle<GameObject>> handles;
  for (GameObject* g : subtree) handles.push_back(g->handle());
  for (auto& h : handles) {
    GameObject* g = h.get();
    // Skips objects that are gone or that an earlier onDisable has switched on again.
    if (!g || g->activeInHierarchy()) continue;
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      stopRoutinesOf(*c);
      disableComponent(*c);
    }
  }
}

// ---------------------------------------------------------------- routines

RoutineHandle World::startRoutine(Component& owner, Routine routine) { return routines_->start(owner, std::move(routine)); }
void World::stopRoutine(RoutineHandle handle) { routines_->stop(handle); }
void World::stopRoutinesOf(const Component& owner) { routines_->stopAllOf(owner); }
std::size_t World::runningRoutineCount() const { return routines_->count(); }

// ---------------------------------------------------------------- destruction

void World::sweepDestroyed() {
  if (!delayedDestroys_.empty()) {
    std::vector<DelayedDestroy>& keep = delayedKept_;
    keep.clear();
    for (auto& d : delayedDestroys_) {
      if (time_ + kTimeEpsilon >= d.dueTime) {
        if (GameObject* o = d.target.get()) destroy(o);
      } else {
        keep.push_back(d);
      }
    }
    delayedDestroys_.swap(keep);
  }
  for (int round = 0; destroyQueued_ && round < kMaxSweepRounds; ++round) {
    destroyQueued_ = false;
    // Every object marked and not yet gone goes this round, with its subtree: the roots are those
    // whose parent is not marked too, taken in the order they were made.
    std::vector<GameObject*> roots;
    for (GameObject* o : destroyMarked_)
      if (!o->removed_ && !(o->parent_ && o->parent_->destroyPending_)) roots.push_back(o);
    destroyMarked_.clear();
    std::sort(roots.begin(), roots.end(), [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
    if (!roots.empty()) removeObjects(std::move(roots));
  }
}

void World::removeObjects(std::vector<GameObject*> roots) {
  std::vector<GameObject*> all;
  for (GameObject* r : roots) r->collectSubtree(all);
  std::vector<Handle<GameObject>> handles;
  for (GameObject* o : all) {
    o->destroyPending_ = true;
    handles.push_back(o->handle());
  }
  // Every object is disabled first, then destroyed, so handlers see a consistent world.
  for (auto& h : handles)
    if (GameObject* o = h.get())
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        stopRoutinesOf(*o->components_[i]);
        disableComponent(*o->components_[i]);
      }
  for (auto& h : handles)
    if (GameObject* o = h.get())
      for (std::size_t i = 0; i < o->components_.size(); ++i) {
        Component* c = o->components_[i].get();
        stopRoutinesOf(*c);
        if (c->awoken()) c->onDestroy();
      }
  for (auto& h : handles)
    if (GameObject* o = h.get())
      for (WorldSystem* s : systemOrder_) s->onObjectRemoved(*o);
  std::vector<Scene*> touchedScenes;
  for (GameObject* r : roots) {
    if (r->parent_) {
      r->parent_->noteTreeChanged();
      auto& siblings = r->parent_->children_;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), r), siblings.end());
      r->parent_ = nullptr;
    } else if (r->scene_ && std::find(touchedScenes.begin(), touchedScenes.end(), r->scene_) == touchedScenes.end()) {
      touchedScenes.push_back(r->scene_);
    }
  }
  // Only lists that can hold one of them are walked: a component is among the updaters from its
  // start until its empty base step has run, and waits for its start until it has started.
  bool anyUpdater = false, anyWaiting = false;
  for (GameObject* o : all) {
    o->removed_ = true;
    for (auto& c : o->components_) {
      anyUpdater = anyUpdater || (c->hasUpdate_ && c->hasStarted());
      anyWaiting = anyWaiting || !c->hasStarted();
      c->state_ = Lifecycle::Removed;
    }
  }
  // One pass per scene: removing roots one by one would be quadratic on a scene unload.
  for (Scene* s : touchedScenes) std::erase_if(s->roots_, [](GameObject* o) { return o->removed_; });
  for (GameObject* o : all)
    for (auto& c : o->components_) {
      Component* last = components_.back();
      components_[c->slot_] = last;
      last->slot_ = c->slot_;
      components_.pop_back();
    }
  if (anyUpdater) std::erase_if(updaters_, [](Component* c) { return c->removed(); });
  if (anyWaiting) std::erase_if(pendingStart_, [](Component* c) { return c->removed(); });
  routines_->dropRemovedOwners();
  std::erase_if(changedObjects_, [](GameObject* o) { return o->removed_; });
  std::erase_if(destroyMarked_, [](GameObject* o) { return o->removed_; });
  // Let go in the order they were made, as a pass over a list in that order would.
  std::sort(all.begin(), all.end(), [](const GameObject* a, const GameObject* b) { return a->serial_ < b->serial_; });
  for (GameObject* o : all) {
    std::shared_ptr<GameObject> gone = std::move(objects_[o->slot_]);
    std::shared_ptr<GameObject>& last = objects_.back();
    if (last) {
      last->slot_ = o->slot_;
      objects_[o->slot_] = std::move(last);
    }
    objects_.pop_back();
  }
}

void World::takeChangedObjects(std::vector<GameObject*>& out) {
  // The swap passes the list over without copying, and resetting the flags lets each object be
  // listed again when it next changes.
  out.swap(changedObjects_);
  changedObjects_.clear();
  for (GameObject* o : out) o->changeNoted_ = false;
}

// ---------------------------------------------------------------- app lifecycle

std::vector<Component*> World::componentsInOrder() const {
  std::vector<Component*> all = components_;
  std::sort(all.begin(), all.end(), [](const Component* a, const Component* b) { return a->serial_ < b->serial_; });
  return all;
}

// Those registered by a handler hear of it next time.
void World::sendApplicationPause(bool paused) {
  for (Component* c : componentsInOrder())
    if (c->live()) c->onApplicationPause(paused);
}

void World::sendApplicationQuit() {
  for (Component* c : componentsInOrder())
    if (c->live()) c->onApplicationQuit();
}

}  // namespace engine
