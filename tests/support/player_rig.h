#pragma once
// A level in miniature for player and paint tests: a stretch of track (TrackStage: the fresh data
// folder, the world stepped at 1/60 s) with the swerve input, the real player prefab
// (assets/prefabs/player/player.json) where the prefab places it and, on request, a paint area,
// pickups and an effect manager. Editor fields are set through the types' reflected fields, as
// level data sets them.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/template.h"
#include "platform/math/color.h"
#include "support/channel_recorder.h"
#include "support/track_stage.h"

class BrushController;
class BrushGroupController;
class PlayerController;
class PlayerMovementController;
class PlayerStackController;
class SwerveInputSystem;
class ParticleManager;

namespace engine {
class MeshCollider;
class PaintCanvas;
}  // namespace engine

namespace sd_test {

inline constexpr float kFrame = 1.0f / 60.0f;

// Registers every type that level data may name (the engine's and the game's). Safe to repeat.
void registerAllTypes();
// The project's asset folder.
std::string assetRoot();

// Sets reflected fields of a component from JSON ({"_stackBoxCapacity": 5}); references
// {"ref": id} resolve through `objects`, {"prefab": path} through `prefabs`. Fails the test on
// an unknown field or a value the field cannot take.
void setFields(engine::Component& component, const nlohmann::ordered_json& fields,
               const std::map<std::string, engine::GameObject*>& objects = {},
               const std::map<std::string, engine::TemplateRef>& prefabs = {});

// A paint area laid along +z: the entry wall (layer 18) at `startZ`, below it the paintable
// surface (layer 13, a PaintCanvas facing up and a MeshCollider) from `startZ` to `startZ +
// length` with its top at `surfaceY`, and the exit marker (layer 20) at the end; the exit trigger
// (layer 20) stands at the end too. With `withAreaControllers` the entry and the exit carry
// PaintAreaController, else the test calls the player itself.
struct PaintArea {
  engine::GameObject* entry = nullptr;
  engine::GameObject* surface = nullptr;
  engine::GameObject* exitMarker = nullptr;
  engine::GameObject* exitTrigger = nullptr;
  engine::PaintCanvas* canvas = nullptr;
  engine::MeshCollider* collider = nullptr;
  float startZ = 0;
  float endZ = 0;
};

class PlayerRig : public TrackStage {
 public:
  struct Options {
    int boxCapacity = 10;      // the prefab's own box size
    std::string remoteConfig;  // contents of remote_config.json, written before the player exists
    nlohmann::json record;     // progress fields, stored before the player exists; none when null
  };
  PlayerRig() : PlayerRig(Options{}) {}
  explicit PlayerRig(int boxCapacity) : PlayerRig(Options{boxCapacity, {}, {}}) {}
  explicit PlayerRig(const Options& options);
  ~PlayerRig();
  PlayerRig(const PlayerRig&) = delete;
  PlayerRig& operator=(const PlayerRig&) = delete;

  engine::GameObject& player() { return *player_; }
  PlayerController& controller();
  PlayerStackController& stack();
  PlayerMovementController& movement();
  BrushGroupController& brushGroup();
  SwerveInputSystem& swerve();
  // Brush model `index` (0 = the smallest) and its object.
  engine::GameObject& brushModel(int index);
  BrushController& brush(int index);
  // The shown model's index, or -1.
  int shownBrush();

  // A pickup object of `color` at `position`, as a colour pickup would be.
  engine::GameObject* makePickup(engine::Color color, engine::Vec3 position = {0, 0.5f, 3});
  // Takes a pickup as the player does when it touches one (OnCollectable).
  engine::GameObject* collect(engine::Color color);
  // A channel listener (its stack is the player's), enabled from now on.
  ChannelRecorder& addRecorder();
  // An effect manager whose money and evolve effects are small marker objects named
  // "MoneyFx" and "EvolveFx".
  ParticleManager& addParticleManager();

  PaintArea addPaintArea(float startZ, float length, float surfaceY = 0.0f, bool withAreaControllers = false,
                         int canvasResolution = 128);

 private:
  engine::GameObject* player_ = nullptr;
};

}  // namespace sd_test
