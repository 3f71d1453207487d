#pragma once
// The engine instance: the loaded scenes and their objects, the frame loop, game time, input,
// the random generator and the systems. One frame runs, in order: pending scene load, start,
// input, contacts, per-frame steps, routines, tweens, destruction. world.cpp holds the frame, the
// lifecycle and the destroy sweep; world_scenes.cpp scene loading; routines.cpp the routines.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/input.h"
#include "platform/core/random.h"
#include "platform/core/resource_store.h"
#include "platform/core/runtime_platform.h"
#include "platform/core/scene.h"
#include "platform/core/scene_source.h"
#include "platform/core/template.h"
#include "platform/core/world_system.h"

namespace engine {

class Routines;
class SingletonCache;

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // ---- frame ----
  // Runs one frame with `dt` seconds of game time (fixed 1/60 in headless runs).
  void step(float dt);
  double time() const { return time_; }
  float deltaTime() const { return dt_; }
  std::uint64_t frameCount() const { return frame_; }
  int targetFrameRate() const { return targetFrameRate_; }
  void setTargetFrameRate(int fps) { targetFrameRate_ = fps; }

  // ---- objects ----
  // A new active object at the origin; a root of the active scene unless `parent` is given.
  GameObject* createObject(std::string name, GameObject* parent = nullptr);
  // Spawns a copy of a template at a world position and rotation, optionally under a parent.
  // Its creation and enable steps run before this returns.
  GameObject* instantiate(const Template& t, Vec3 position, Quat rotation, GameObject* parent = nullptr);
  // Spawns a copy keeping the template's own local placement.
  GameObject* instantiate(const Template& t, GameObject* parent = nullptr);
  // Marks an object (and its children) for removal at the end of this frame, or of the frame in
  // which `delaySeconds` of game time have passed.
  void destroy(GameObject* object, float delaySeconds = 0);
  std::size_t liveObjectCount() const { return objects_.size(); }
  // Every object not yet removed, in the order they were made (removal keeps the order).
  const std::vector<std::shared_ptr<GameObject>>& objects() const { return objects_; }

  // The first component of type T on an object active in the hierarchy, searching the loaded
  // scenes in load order, each depth-first.
  template <class T>
  T* findFirstActive() const {
    T* found = nullptr;
    for (const auto& s : scenes_)
      for (GameObject* root : s->roots()) {
        root->visitDepthFirst(false, [&](const GameObject& o) {
          found = o.getComponent<T>();
          return found == nullptr;
        });
        if (found) return found;
      }
    return nullptr;
  }
  template <class T>
  std::vector<T*> findAll(bool includeInactive = false) const {
    std::vector<T*> out;
    for (const auto& s : scenes_)
      for (GameObject* root : s->roots())
        for (T* t : root->getComponentsInChildren<T>(includeInactive)) out.push_back(t);
    return out;
  }
  GameObject* findObject(std::string_view name) const;

  // ---- scenes ----
  void setSceneSource(std::shared_ptr<SceneSource> source) { source_ = std::move(source); }
  SceneSource* sceneSource() const { return source_.get(); }
  // Requests a load that takes effect at the start of the next frame: by build index replacing
  // every loaded scene, or by name joining the loaded ones.
  void loadScene(int buildIndex);
  void loadSceneAdditive(const std::string& name);
  // Applies a pending load now (boot, tests). Returns false with `lastLoadError()` on failure,
  // leaving the running scenes as they were.
  bool applyPendingLoad();
  // Whether a load replacing the loaded scenes waits for the next frame (a level starts then).
  bool sceneLoadPending() const { return pendingSingle_ >= 0; }
  const std::string& lastLoadError() const { return loadError_; }
  // Builds a scene directly from a template (tests and tools).
  Scene& openScene(const Template& contents, std::string name, int buildIndex, bool additive);
  Scene* activeScene() const { return scenes_.empty() ? nullptr : scenes_.front().get(); }
  int activeSceneBuildIndex() const { return activeScene() ? activeScene()->buildIndex() : -1; }
  int sceneCountInBuild() const { return source_ ? source_->sceneCount() : 0; }
  const std::vector<std::unique_ptr<Scene>>& loadedScenes() const { return scenes_; }
  // Called after every scene load that took effect (build index, additive).
  std::function<void(int, bool)> onSceneLoaded;

  // ---- services ----
  Input& input() { return input_; }
  Random& random() { return random_; }
  ResourceStore& resources() { return resources_; }
  RuntimePlatform platform() const { return platform_; }
  void setPlatform(RuntimePlatform p) { platform_ = p; }

  // ---- app lifecycle ----
  void sendApplicationPause(bool paused);
  void sendApplicationQuit();

  // ---- systems ----
  // The system of type S (constructed with this world on first use).
  template <class S>
  S& system() {
    auto it = systems_.find(std::type_index(typeid(S)));
    if (it != systems_.end()) return static_cast<S&>(*it->second);
    auto owned = std::make_unique<S>(*this);
    S& ref = *owned;
    systemOrder_.push_back(owned.get());
    systems_.emplace(std::type_index(typeid(S)), std::move(owned));
    return ref;
  }
  template <class S>
  S* findSystem() const {
    auto it = systems_.find(std::type_index(typeid(S)));
    return it == systems_.end() ? nullptr : static_cast<S*>(it->second.get());
  }

  // ---- change list (taken by the contact pass once a frame) ----
  // Hands over the objects whose placement or layer changed since the last call, each once, and
  // starts a new list; `out`'s old contents are dropped. Descendants of a listed object moved with
  // it without being listed themselves. Removed objects leave the list.
  void takeChangedObjects(std::vector<GameObject*>& out);

  // ---- routines (used by Component; kept by the Routines system, platform/core/routines.h) ----
  RoutineHandle startRoutine(Component& owner, Routine routine);
  void stopRoutine(RoutineHandle handle);
  void stopRoutinesOf(const Component& owner);
  std::size_t runningRoutineCount() const;

  // ---- one-of-a-kind components (MonoSingleton's cache, platform/core/singleton_cache.h) ----
  SingletonCache& singletons() { return *singletons_; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Routines;
  struct DelayedDestroy {
    Handle<GameObject> target;
    double dueTime;
  };
  // Tolerance on game-time comparisons so that waits of whole frames at 1/60 s land on the frame
  // they name despite float rounding of the frame time.
  static constexpr double kTimeEpsilon = 1e-5;

  // Lifecycle plumbing (world.cpp): the one place a component's hooks are called from, apart
  // from the contact hooks (platform/physics).
  void registerComponent(Component& c);
  // Brings a component up: awake once, then enable when it and its object are on.
  void bringUp(Component& c);
  void activateTree(GameObject& root);            // bringUp over an active subtree
  void disableComponent(Component& c);
  void onObjectActivated(GameObject& o);
  void onObjectDeactivated(GameObject& o);
  bool building() const { return buildDepth_ > 0; }
  Scene& defaultScene();
  std::vector<GameObject*> buildTemplate(const Template& t, Scene& scene, GameObject* parent);

  void runStarts();
  void runUpdates(float dt);
  void sweepDestroyed();
  void removeObjects(std::vector<GameObject*> roots);
  std::vector<Component*> componentsInOrder() const;  // in the order they were registered
  void unloadAllScenes();  // world_scenes.cpp, with the rest of scene loading
  void runStage(FrameStage stage, float dt);

  std::vector<std::unique_ptr<Scene>> scenes_;
  // Every object, and every registered component, each knowing its place (so it leaves in
  // constant time), in no particular order: the serials give the order of making.
  std::vector<std::shared_ptr<GameObject>> objects_;
  std::vector<Component*> components_;
  std::uint64_t serials_ = 0;
  // The started components whose type may have its own update step, in creation order: one joins
  // at its start and leaves the first time the empty base step runs, so the frame loop touches
  // neither those that never started (on objects kept switched off) nor those with no work.
  std::vector<Component*> updaters_;
  std::vector<Component*> startedNow_;  // runStarts' list of those it started, kept for its memory
  std::vector<Component*> pendingStart_;
  std::vector<Component*> startingNow_;  // runStarts' copy of pendingStart_, kept for its memory
  // Goes up whenever a component may have become ready to start (registered, awoken, enabled, its
  // object activated, a build ended): while it stands still after a pass that started nothing,
  // the waiting components are still waiting and runStarts need not look at them.
  std::uint64_t lifecycleChanges_ = 0;
  std::uint64_t startsLookedAt_ = ~std::uint64_t{0};
  std::vector<DelayedDestroy> delayedDestroys_;
  std::vector<DelayedDestroy> delayedKept_;  // sweepDestroyed's scratch, kept for its memory
  std::vector<GameObject*> changedObjects_;  // see takeChangedObjects
  std::uint64_t treeStamps_ = 0;             // the last GameObject::treeStamp() handed out
  bool destroyQueued_ = false;
  std::vector<GameObject*> destroyMarked_;  // marked by destroy() since the last sweep round
  int buildDepth_ = 0;
  Scene* buildScene_ = nullptr;  // where parentless objects go while a template builds

  std::shared_ptr<SceneSource> source_;
  int pendingSingle_ = -1;
  std::vector<std::string> pendingAdditive_;
  std::string loadError_;

  std::unordered_map<std::type_index, std::unique_ptr<WorldSystem>> systems_;
  std::vector<WorldSystem*> systemOrder_;

  double time_ = 0;
  float dt_ = 0;
  std::uint64_t frame_ = 0;
  int targetFrameRate_ = -1;
  Input input_;
  Random random_;
  ResourceStore resources_;
  RuntimePlatform platform_ = RuntimePlatform::Desktop;
  Routines* routines_ = nullptr;  // the first system, made by the constructor
  SingletonCache* singletons_ = nullptr;  // the second, made by the constructor too
};

}  // namespace engine
