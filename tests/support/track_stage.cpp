/*
 * Sets up and drives the small world that gameplay and UI tests run in. Building the object makes
 * the data folder first, then the asset database and the world, and fills the world's resources;
 * prefabs loaded through the database are then copied into that world. Tests move time only
 * through the step calls. Members go in reverse order, so the world is destroyed before the
 * assets, the input and the folder it was built on.
 */
#include "support/track_stage.h"

#include <gtest/gtest.h>

#include <cmath>

#include "game/event_manager.h"
#include "platform/data/asset_database.h"
#include "platform/data/load_problems.h"
#include "platform/fx/haptics.h"
#include "platform/physics/box_collider.h"
#include "support/player_rig.h"

namespace sd_test {

TrackStage::TrackStage() {
  assets_ = std::make_unique<engine::AssetDatabase>(assetRoot());
  world_ = std::make_unique<engine::World>();
  // The world is handed the address of a member declared before it, which therefore outlives it.
  world_->input().setSource(&input_);
  engine::LoadProblems problems;
  // ADD_FAILURE marks the test failed and goes on; the fatal ASSERT macros return from the
  // function, which a constructor does not allow.
  if (!assets_->loadResources(world_->resources(), problems)) ADD_FAILURE() << "resources do not load:\n" << problems.text();
}

// Defaulted here, where AssetDatabase is a complete type, as deleting through the unique_ptr
// needs.
TrackStage::~TrackStage() = default;

engine::Haptics& TrackStage::haptics() { return world_->system<engine::Haptics>(); }

engine::TemplateRef TrackStage::prefab(const std::string& path) {
  engine::LoadProblems problems;
  engine::TemplateRef loaded = assets_->prefab(path, problems);
  if (!loaded) ADD_FAILURE() << path << " does not load:\n" << problems.text();
  return loaded;
}

engine::GameObject* TrackStage::spawn(const std::string& path, engine::Vec3 position) {
  engine::GameObject* copy = spawnAsBuilt(path);
  copy->transform().setPosition(position);
  return copy;
}

engine::GameObject* TrackStage::spawnAsBuilt(const std::string& path) {
  engine::TemplateRef t = prefab(path);
  // An empty object stands in for a prefab that did not load, so callers such as spawn() can use
  // the pointer; prefab() has already failed the test.
  if (!t) return world_->createObject("Missing " + path);
  return world_->instantiate(*t);
}

engine::GameObject* TrackStage::probe(int layer, engine::Vec3 position, engine::Vec3 size, const std::string& name) {
  engine::GameObject* o = world_->createObject(name);
  o->setLayer(layer);
  o->transform().setPosition(position);
  o->addComponent<engine::BoxCollider>()->setSize(size);
  return o;
}

engine::GameObject& TrackStage::addPlayer(engine::Vec3 position) {
  spawn("prefabs/player/swerve_input_system.json");
  return *spawn("prefabs/player/player.json", position);
}

void TrackStage::step(int frames) {
  for (int i = 0; i < frames; ++i) world_->step(kFrame);
}

// Rounds to the nearest frame, so a float product just under a whole number loses none: 0.7 s
// gives 42 frames, 0.5 s gives 30.
void TrackStage::stepSeconds(float seconds) { step(static_cast<int>(std::lround(seconds * 60.0f))); }

void TrackStage::startRun() {
  // A stage on which nothing listens to the channel may call this too; the raise is then skipped.
  if (EventManager::OnGameStart.hasSubscribers()) EventManager::OnGameStart.raise();
}

std::vector<engine::GameObject*> TrackStage::objectsNamed(const std::string& name) {
  std::vector<engine::GameObject*> found;
  for (const auto& scene : world_->loadedScenes())
    for (engine::GameObject* root : scene->roots())
      root->visitDepthFirst(true, [&](engine::GameObject& o) {
        if (o.name() == name && !o.isDestroyed()) found.push_back(&o);
        return true;
      });
  return found;
}

}  // namespace sd_test
