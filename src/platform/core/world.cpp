#include "platform/core/world.h"

#include <algorithm>
#include <cassert>

namespace engine {

namespace {
World* g_current = nullptr;
// Tolerance on game-time comparisons so that waits of whole frames at 1/60 s land on the frame
// they name despite float rounding of the frame time.
constexpr double kTimeEpsilon = 1e-5;
}  // namespace

World::World() : previous_(g_current) { g_current = this; }

World::~World() {
  unloadAllScenes();
  for (auto& r : routines_)
    if (r.coro) r.coro.destroy();
  routines_.clear();
  if (g_current == this) g_current = previous_;
}

World* World::current() { return g_current; }

// ---------------------------------------------------------------- frame

void World::step(float dt) {
  ++frame_;
  dt_ = dt;
  time_ += dt;
  applyPendingLoad();
  runStarts();
  input_.poll();
  runStage(FrameStage::AfterInput, dt);
  runStage(FrameStage::Contacts, dt);
  runUpdates(dt);
  runRoutines();
  runStage(FrameStage::Tweens, dt);
  sweepDestroyed();
  runStage(FrameStage::EndOfFrame, dt);
}

void World::runStage(FrameStage stage, float dt) {
  for (std::size_t i = 0; i < systemOrder_.size(); ++i) systemOrder_[i]->runStage(stage, dt);
}

void World::runStarts() {
  std::vector<Component*> pending;
  pending.swap(pendingStart_);
  for (Component* c : pending) {
    if (c->removed_ || c->started_) continue;
    if (!c->awoken_ || !c->isActiveAndEnabled()) {
      pendingStart_.push_back(c);
      continue;
    }
    c->started_ = true;
    c->start();
  }
}

void World::runUpdates(float dt) {
  const std::size_t n = updaters_.size();
  bool emptyFound = false;
  for (std::size_t i = 0; i < n; ++i) {
    Component* c = updaters_[i];
    if (c->started_ && c->live_ && c->isActiveAndEnabled()) {
      c->update(dt);
      emptyFound = emptyFound || !c->hasUpdate_;
    }
  }
  if (emptyFound) std::erase_if(updaters_, [](const Component* c) { return !c->hasUpdate_; });
}

// ---------------------------------------------------------------- objects

GameObject* World::createObject(std::string name, GameObject* parent) {
  auto obj = std::make_shared<GameObject>(*this, std::move(name));
  GameObject* raw = obj.get();
  objects_.push_back(std::move(obj));
  if (parent) {
    raw->parent_ = parent;
    raw->scene_ = parent->scene_;
    parent->children_.push_back(raw);
    raw->refreshActive(parent->activeInHierarchy_);
  } else {
    raw->scene_ = buildScene_ ? buildScene_ : &defaultScene();
    raw->scene_->addRoot(raw);
  }
  return raw;
}

Scene& World::defaultScene() {
  if (scenes_.empty()) scenes_.push_back(std::make_unique<Scene>("Untitled", -1));
  return *scenes_.front();
}

std::vector<GameObject*> World::buildTemplate(const Template& t, Scene& scene, GameObject* parent) {
  Scene* outer = buildScene_;
  buildScene_ = &scene;
  ++buildDepth_;
  std::vector<GameObject*> roots = t.build(*this, scene, parent);
  --buildDepth_;
  buildScene_ = outer;
  return roots;
}

GameObject* World::instantiate(const Template& t, Vec3 position, Quat rotation, GameObject* parent) {
  Scene& scene = parent && parent->scene_ ? *parent->scene_ : defaultScene();
  std::vector<GameObject*> roots = buildTemplate(t, scene, parent);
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
    for (WorldSystem* s : systemOrder_) s->onObjectDestroyMarked(*o);
  }
  destroyQueued_ = true;
}

GameObject* World::findObject(std::string_view name) const {
  GameObject* found = nullptr;
  for (const auto& s : scenes_)
    for (GameObject* root : s->roots()) {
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
  components_.push_back(&c);
  updaters_.push_back(&c);
  pendingStart_.push_back(&c);
  if (building()) return;
  for (WorldSystem* s : systemOrder_) s->onComponentAdded(*c.owner_);
  if (!c.owner_->activeInHierarchy()) return;
  c.awoken_ = true;
  c.awake();
  if (c.enabled_ && !c.live_ && c.owner_->activeInHierarchy()) {
    c.live_ = true;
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
  for (auto& h : order) {
    GameObject* o = h.get();
    if (!o || o->removed_) continue;
    for (std::size_t i = 0; i < o->components_.size(); ++i) {
      Component* c = o->components_[i].get();
      if (!o->activeInHierarchy()) break;
      if (!c->awoken_) {
        c->awoken_ = true;
        c->awake();
      }
      if (c->enabled_ && !c->live_ && o->activeInHierarchy()) {
        c->live_ = true;
        c->onEnable();
      }
    }
  }
}

void World::enableComponent(Component& c) {
  if (!c.awoken_) {
    c.awoken_ = true;
    c.awake();
  }
  if (c.live_ || !c.isActiveAndEnabled()) return;
  c.live_ = true;
  c.onEnable();
}

void World::disableComponent(Component& c) {
  if (!c.live_) return;
  c.live_ = false;
  c.onDisable();
}

void World::onObjectActivated(GameObject& o) { activateTree(o); }

void World::onObjectDeactivated(GameObject& o) {
  std::vector<GameObject*> subtree;
  o.collectSubtree(subtree);
  std::vector<Handle<GameObject>> handles;
  for (GameObject* g : subtree) handles.push_back(g->handle());
  for (auto& h : handles) {
    GameObject* g = h.get();
    if (!g || g->activeInHierarchy()) continue;
    for (std::size_t i = 0; i < g->components_.size(); ++i) {
      Component* c = g->components_[i].get();
      stopRoutinesOf(*c);
      disableComponent(*c);
    }
  }
}

// ---------------------------------------------------------------- routines

RoutineHandle World::startRoutine(Component& owner, Routine routine) {
  Routine::Handle coro = routine.release();
  if (!coro) return 0;
  if (!owner.isActiveAndEnabled() && !(owner.owner_ && owner.owner_->activeInHierarchy())) {
    coro.destroy();  // routines run only on active objects
    return 0;
  }
  coro.promise().clock = &time_;
  coro.promise().frame = &frame_;
  RoutineHandle id = nextRoutineId_++;
  routines_.push_back({id, &owner, owner.weak_from_this(), coro});
  std::size_t index = routines_.size() - 1;
  if (!resumeRoutine(routines_[index])) return 0;
  return id;
}

// Resumes one routine; returns false when it has finished (or was stopped while running).
bool World::resumeRoutine(RunningRoutine& r) {
  RoutineHandle id = r.id;
  Routine::Handle coro = r.coro;
  coro.resume();
  // The vector may have grown while the body ran: find the entry again.
  auto it = std::find_if(routines_.begin(), routines_.end(), [&](const RunningRoutine& x) { return x.id == id; });
  if (it == routines_.end()) {  // stopped and dropped while it ran
    coro.destroy();
    return false;
  }
  if (coro.done() || !it->coro) {
    coro.destroy();
    it->coro = nullptr;
    return false;
  }
  return true;
}

void World::stopRoutine(RoutineHandle handle) {
  for (auto& r : routines_)
    if (r.id == handle && r.coro) {
      if (!r.coro.done() && r.coro.promise().wait == Routine::promise_type::Wait::None) {
        r.coro = nullptr;  // running right now: destroyed when it suspends
      } else {
        r.coro.destroy();
        r.coro = nullptr;
      }
    }
}

void World::stopRoutinesOf(const Component& owner) {
  for (auto& r : routines_)
    if (r.owner == &owner && r.coro) stopRoutine(r.id);
}

void World::runRoutines() {
  const std::size_t n = routines_.size();
  for (std::size_t i = 0; i < n; ++i) {
    RunningRoutine& r = routines_[i];
    if (!r.coro) continue;
    if (r.ownerAlive.expired() || r.owner->removed_ || !r.owner->owner_->activeInHierarchy()) {
      r.coro.destroy();
      r.coro = nullptr;
      continue;
    }
    auto& p = r.coro.promise();
    bool ready = frame_ > p.waitFrame &&
                 (p.wait != Routine::promise_type::Wait::Seconds || time_ + kTimeEpsilon >= p.wakeTime);
    if (!ready) continue;
    p.wait = Routine::promise_type::Wait::None;
    resumeRoutine(r);
  }
  std::erase_if(routines_, [](const RunningRoutine& r) { return !r.coro; });
}

// ---------------------------------------------------------------- destruction

void World::sweepDestroyed() {
  if (!delayedDestroys_.empty()) {
    std::vector<DelayedDestroy> keep;
    for (auto& d : delayedDestroys_) {
      if (time_ + kTimeEpsilon >= d.dueTime) {
        if (GameObject* o = d.target.get()) destroy(o);
      } else {
        keep.push_back(d);
      }
    }
    delayedDestroys_.swap(keep);
  }
  // Destroy steps may destroy more objects; repeat until none is pending.
  for (int guard = 0; destroyQueued_ && guard < 64; ++guard) {
    destroyQueued_ = false;
    std::vector<GameObject*> roots;
    for (auto& o : objects_)
      if (o->destroyPending_ && !o->removed_ && !(o->parent_ && o->parent_->destroyPending_)) roots.push_back(o.get());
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
        if (c->awoken_) c->onDestroy();
      }
  for (auto& h : handles)
    if (GameObject* o = h.get())
      for (WorldSystem* s : systemOrder_) s->onObjectRemoved(*o);
  std::vector<Scene*> touchedScenes;
  for (GameObject* r : roots) {
    if (r->parent_) {
      auto& siblings = r->parent_->children_;
      siblings.erase(std::remove(siblings.begin(), siblings.end(), r), siblings.end());
      r->parent_ = nullptr;
    } else if (r->scene_ && std::find(touchedScenes.begin(), touchedScenes.end(), r->scene_) == touchedScenes.end()) {
      touchedScenes.push_back(r->scene_);
    }
  }
  for (GameObject* o : all) {
    o->removed_ = true;
    for (auto& c : o->components_) c->removed_ = true;
  }
  // One pass per scene: removing roots one by one would be quadratic on a scene unload.
  for (Scene* s : touchedScenes) std::erase_if(s->roots_, [](GameObject* o) { return o->removed_; });
  std::erase_if(components_, [](Component* c) { return c->removed_; });
  std::erase_if(updaters_, [](Component* c) { return c->removed_; });
  std::erase_if(pendingStart_, [](Component* c) { return c->removed_; });
  for (auto& r : routines_)
    if (r.coro && r.owner->removed_) stopRoutine(r.id);
  std::erase_if(routines_, [](const RunningRoutine& r) { return !r.coro; });
  std::erase_if(changedObjects_, [](GameObject* o) { return o->removed_; });
  std::erase_if(objects_, [](const std::shared_ptr<GameObject>& o) { return o->removed_; });
}

void World::takeChangedObjects(std::vector<GameObject*>& out) {
  out.swap(changedObjects_);
  changedObjects_.clear();
  for (GameObject* o : out) o->changeNoted_ = false;
}

// ---------------------------------------------------------------- scenes

void World::loadScene(int buildIndex) {
  pendingSingle_ = buildIndex;
  pendingAdditive_.clear();
}

void World::loadSceneAdditive(const std::string& name) { pendingAdditive_.push_back(name); }

void World::unloadAllScenes() {
  std::vector<GameObject*> roots;
  for (auto& s : scenes_)
    for (GameObject* r : s->roots()) roots.push_back(r);
  if (!roots.empty()) removeObjects(roots);
  // Objects created by destroy steps of the old scene go too.
  for (int guard = 0; guard < 8; ++guard) {
    std::vector<GameObject*> rest;
    for (auto& s : scenes_)
      for (GameObject* r : s->roots()) rest.push_back(r);
    if (rest.empty()) break;
    removeObjects(rest);
  }
  scenes_.clear();
  delayedDestroys_.clear();
}

bool World::applyPendingLoad() {
  bool ok = true;
  if (pendingSingle_ >= 0) {
    int index = pendingSingle_;
    pendingSingle_ = -1;
    loadError_.clear();
    TemplateRef contents = source_ ? source_->prepare(index, loadError_) : nullptr;
    if (!contents) {
      if (loadError_.empty()) loadError_ = "no scene with build index " + std::to_string(index);
      ok = false;
    } else {
      openScene(*contents, source_->sceneName(index), index, false);
    }
  }
  std::vector<std::string> additive;
  additive.swap(pendingAdditive_);
  for (const std::string& name : additive) {
    std::optional<int> index = source_ ? source_->findScene(name) : std::nullopt;
    TemplateRef contents = index ? source_->prepare(*index, loadError_) : nullptr;
    if (!contents) {
      if (!index) loadError_ = "no scene named \"" + name + "\" in the build";
      ok = false;
      continue;
    }
    openScene(*contents, name, *index, true);
  }
  return ok;
}

Scene& World::openScene(const Template& contents, std::string name, int buildIndex, bool additive) {
  if (!additive) unloadAllScenes();
  scenes_.push_back(std::make_unique<Scene>(std::move(name), buildIndex));
  Scene& scene = *scenes_.back();
  std::vector<GameObject*> roots = buildTemplate(contents, scene, nullptr);
  for (GameObject* r : roots)
    if (r->activeInHierarchy()) activateTree(*r);
  if (onSceneLoaded) onSceneLoaded(buildIndex, additive);
  return scene;
}

// ---------------------------------------------------------------- app lifecycle

void World::sendApplicationPause(bool paused) {
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (components_[i]->live_) components_[i]->onApplicationPause(paused);
}

void World::sendApplicationQuit() {
  const std::size_t n = components_.size();
  for (std::size_t i = 0; i < n; ++i)
    if (components_[i]->live_) components_[i]->onApplicationQuit();
}

}  // namespace engine
