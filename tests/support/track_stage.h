#pragma once
// A stretch of track for pickup, combat and effect tests: a fresh data folder (the game's fresh
// start, TempDataFolder), a world stepped at 1/60 s with seed 1, the resource store filled from
// the project's assets/resources, and the project's prefabs spawned by path. Probes stand in for the things that touch: a small box
// trigger on `GameLayers::Bullet` is a bullet, one on `GameLayers::Player` the player's body.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/game_object.h"
#include "platform/core/template.h"
#include "platform/core/world.h"
#include "platform/headless/scripted_input.h"
#include "platform/math/vec3.h"
#include "support/temp_data_folder.h"

namespace engine {
class AssetDatabase;
class Haptics;
}  // namespace engine

namespace sd_test {

class TrackStage {
 public:
  TrackStage();
  ~TrackStage();
  TrackStage(const TrackStage&) = delete;
  TrackStage& operator=(const TrackStage&) = delete;

  engine::World& world() { return *world_; }
  TempDataFolder& data() { return data_; }
  engine::Haptics& haptics();

  // A prefab of the project's assets ("prefabs/pickups/paint_bottle.json"); fails the test and
  // returns null when it does not load.
  engine::TemplateRef prefab(const std::string& path);
  // A copy of that prefab with its root at `position` (its creation steps have run).
  engine::GameObject* spawn(const std::string& path, engine::Vec3 position = {});
  // A copy of that prefab where the prefab places its root.
  engine::GameObject* spawnAsBuilt(const std::string& path);
  // An object with a box trigger of `size` on `layer`, centred at `position`.
  engine::GameObject* probe(int layer, engine::Vec3 position, engine::Vec3 size = {0.3f, 0.3f, 0.3f},
                            const std::string& name = "Probe");
  // The player prefab (with the swerve input it needs), its root moved to `position`.
  engine::GameObject& addPlayer(engine::Vec3 position = {0, -0.482f, 0});

  void step(int frames = 1);
  // Steps until `seconds` of game time have passed from now, in whole frames.
  void stepSeconds(float seconds);
  // Raises OnGameStart as the game manager does on the first tap.
  void startRun();
  // Sets the pointer frames read from the next frame on.
  void script(std::vector<engine::PointerFrame> frames) { input_.playNext(std::move(frames)); }

  // Objects with this name in the loaded scenes, inactive ones too, not those already destroyed.
  std::vector<engine::GameObject*> objectsNamed(const std::string& name);
  int countObjects(const std::string& name) { return static_cast<int>(objectsNamed(name).size()); }

 protected:
  TempDataFolder data_;
  engine::ScriptedInput input_;
  std::unique_ptr<engine::AssetDatabase> assets_;
  std::unique_ptr<engine::World> world_;
};

}  // namespace sd_test
