/*
 * Builds a player from the project's own prefabs in a test world and gives tests direct ways to
 * drive it. The constructor writes the data files, spawns the input system and the player, then
 * overrides fields through setFields, which reads JSON by way of FieldsContext and the type
 * registry. The add and make helpers place further objects in the same world. The destructor ends
 * that world and then checks that no channel has a subscriber left, so a component that forgets to
 * unsubscribe fails the test that used it.
 */
#include "support/player_rig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "game/event_manager.h"
#include "game/game_layers.h"
#include "game/register_game_types.h"
#include "paint/brush_controller.h"
#include "paint/brush_group_controller.h"
#include "paint/player_stack_controller.h"
#include "pickups/paint_area_controller.h"
#include "platform/anim/anim_types.h"
#include "platform/camera/camera_types.h"
#include "platform/core/type_registry.h"
#include "platform/engine_types.h"
#include "platform/data/asset_database.h"
#include "platform/data/field_context.h"
#include "platform/data/load_problems.h"
#include "platform/fx/fx_types.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/fx/paint_canvas.h"
#include "platform/physics/box_collider.h"
#include "platform/physics/mesh_collider.h"
#include "platform/physics/register_physics_types.h"
#include "platform/ui/text_mesh.h"
#include "platform/ui/ui_types.h"
#include "player/player_controller.h"
#include "player/player_movement_controller.h"
#include "player/swerve_input_system.h"
#include "effects/particle_manager.h"
#include "source_tree.h"

namespace sd_test {

namespace {

// Reads test-given field values the way the loader does, failing the test on any fault.
class FieldsContext : public engine::FieldContext {
 public:
  // Keeps references to both maps, so they must outlive the context. In setFields they do, even
  // when the caller passes temporaries, which live until the call ends.
  FieldsContext(const std::map<std::string, engine::GameObject*>& objects,
                const std::map<std::string, engine::TemplateRef>& prefabs)
      : objects_(objects), prefabs_(prefabs) {}

  void error(const std::string& message) override { ADD_FAILURE() << "field " << path_ << ": " << message; }
  void pushKey(std::string_view key) override { path_ += "/" + std::string(key); }
  void pushIndex(std::size_t index) override { path_ += "/" + std::to_string(index); }
  // Cuts the path at its last slash: "/_moneyParticle/prefab" becomes "/_moneyParticle". Each pop
  // needs an earlier push, and a key must not contain a slash itself.
  void pop() override { path_.erase(path_.rfind('/')); }
  // An id the test did not supply fails the test and resolves to null, so reading can go on and
  // report further faults.
  engine::GameObject* resolveObject(const std::string& id, std::string_view) override {
    auto it = objects_.find(id);
    if (it != objects_.end()) return it->second;
    error("no object \"" + id + "\"");
    return nullptr;
  }
  engine::TemplateRef resolvePrefab(const std::string& path) override {
    auto it = prefabs_.find(path);
    if (it != prefabs_.end()) return it->second;
    error("no prefab \"" + path + "\"");
    return nullptr;
  }
  // Tests can hand in objects and prefabs but no assets, so a field that names an asset is a
  // failure here.
  std::shared_ptr<engine::Asset> resolveAsset(const std::string& path, std::string_view) override {
    error("no asset \"" + path + "\"");
    return nullptr;
  }

 private:
  const std::map<std::string, engine::GameObject*>& objects_;
  const std::map<std::string, engine::TemplateRef>& prefabs_;
  std::string path_;
};

// The lambda captures copies, because the template may be instantiated long after these parameters
// are gone. The root's name lets a test recognise the effect that was spawned.
engine::TemplateRef markerTemplate(const std::string& name, bool withLabel) {
  return std::make_shared<engine::FunctionTemplate>(name, [name, withLabel](engine::World& w, engine::GameObject* root) {
    root->setName(name);
    if (withLabel) w.createObject("Label", root)->addComponent<engine::TextMesh>();
    return root;
  });
}

}  // namespace

// setFields looks types up in this global registry, so a component's type must be registered
// before its fields can be set.
void registerAllTypes() {
  engine::TypeRegistry& registry = engine::TypeRegistry::global();
  engine::registerEngineTypes(registry);
  registerGameTypes(registry);
}

// An empty SD_ASSET_DIR counts as unset and falls back to the folder fixed at build time.
std::string assetRoot() {
  if (const char* dir = std::getenv("SD_ASSET_DIR"); dir && *dir) return dir;
  return SD_SOURCE_ASSET_DIR;
}

void setFields(engine::Component& component, const nlohmann::ordered_json& fields,
               const std::map<std::string, engine::GameObject*>& objects,
               const std::map<std::string, engine::TemplateRef>& prefabs) {
  const std::string_view typeName = engine::TypeRegistry::global().nameOf(component);
  const engine::ComponentTypeInfo* info = engine::TypeRegistry::global().findComponent(typeName);
  // A fatal assertion returns from this function alone, which must therefore return void; the
  // caller carries on with no field set.
  ASSERT_NE(info, nullptr) << "component type not registered";
  FieldsContext ctx(objects, prefabs);
  for (const auto& [key, value] : fields.items()) {
    const engine::FieldInfo* field = info->field(key);
    if (!field) {
      // An unknown name fails the test but does not stop the loop, so the remaining fields are
      // still applied.
      ADD_FAILURE() << typeName << " lists no field \"" << key << "\"";
      continue;
    }
    engine::PathScope at(ctx, key);
    field->read(static_cast<engine::Component*>(&component), value, ctx);
  }
}

// The files are written before anything is spawned, so they are already there when a component
// first asks for its record or configuration. The box capacity comes last, since it replaces the
// value the prefab brought.
PlayerRig::PlayerRig(const Options& options) {
  if (!options.remoteConfig.empty()) data_.write("remote_config.json", options.remoteConfig);
  if (!options.record.is_null()) data_.write("Persist Tolvera", options.record.dump());
  spawnAsBuilt("prefabs/player/swerve_input_system.json");
  player_ = spawnAsBuilt("prefabs/player/player.json");
  setFields(stack(), {{"_stackBoxCapacity", options.boxCapacity}});
}

PlayerRig::~PlayerRig() {
  // Reset by hand, because members are destroyed only after the destructor's body has run, and the
  // counts below would otherwise include components that are still alive.
  world_.reset();
  // The world's end disabled every component: nothing may still listen.
  const std::pair<const char*, std::size_t> channels[] = {
      {"OnGameWin", EventManager::OnGameWin.subscriberCount()},
      {"OnGameLose", EventManager::OnGameLose.subscriberCount()},
      {"OnGameStart", EventManager::OnGameStart.subscriberCount()},
      {"OnCollectable", EventManager::OnCollectable.subscriberCount()},
      {"OnIncomeChange", EventManager::OnIncomeChange.subscriberCount()},
      {"OnIncrementalUpgrade", EventManager::OnIncrementalUpgrade.subscriberCount()},
      {"OnObstacleHit", EventManager::OnObstacleHit.subscriberCount()},
      {"CheckBrushEvolution", EventManager::CheckBrushEvolution.subscriberCount()},
      {"OnUseSkill", EventManager::OnUseSkill.subscriberCount()},
      {"PaintSequence", EventManager::PaintSequence.subscriberCount()},
      {"OnExitPaintSequence", EventManager::OnExitPaintSequence.subscriberCount()},
      {"OnFinishWall", EventManager::OnFinishWall.subscriberCount()},
      {"OnBrushEvolve", EventManager::OnBrushEvolve.subscriberCount()},
      {"OnGetFinishMoney", EventManager::OnGetFinishMoney.subscriberCount()}};
  for (const auto& [name, count] : channels) EXPECT_EQ(count, 0u) << name << " still has subscribers";
}

// These accessors dereference what they find without a check, so the prefabs must carry the
// components.
PlayerController& PlayerRig::controller() { return *player_->getComponent<PlayerController>(); }
PlayerStackController& PlayerRig::stack() { return *player_->getComponent<PlayerStackController>(); }
PlayerMovementController& PlayerRig::movement() { return *player_->getComponent<PlayerMovementController>(); }
BrushGroupController& PlayerRig::brushGroup() { return *player_->getComponentInChildren<BrushGroupController>(true); }
SwerveInputSystem& PlayerRig::swerve() { return *world_->findFirstActive<SwerveInputSystem>(); }

// The index is a position among the group's children, from 0 to childCount() - 1; a negative one
// would turn into a huge size_t.
engine::GameObject& PlayerRig::brushModel(int index) {
  return *brushGroup().gameObject().child(static_cast<std::size_t>(index));
}

BrushController& PlayerRig::brush(int index) { return *brushModel(index).getComponent<BrushController>(); }

// Gives the lowest index among the active children, and -1 when all are hidden.
int PlayerRig::shownBrush() {
  const engine::GameObject& group = brushGroup().gameObject();
  for (std::size_t i = 0; i < group.childCount(); ++i)
    if (group.child(i)->activeSelf()) return static_cast<int>(i);
  return -1;
}

// The pickup gets a mesh and a colour but no collider, so this function adds nothing for the
// player to touch; collect() announces it by hand.
engine::GameObject* PlayerRig::makePickup(engine::Color color, engine::Vec3 position) {
  engine::GameObject* pickup = world_->createObject("Pickup");
  pickup->transform().setPosition(position);
  auto* renderer = pickup->addComponent<engine::MeshRenderer>();
  renderer->setMesh(engine::MeshKind::Sphere);
  renderer->material()->setColor(color);
  return pickup;
}

// Raises the channel directly, so the stack's reaction can be tested without moving the player
// into the pickup, which is placed one unit above and one ahead of the player.
engine::GameObject* PlayerRig::collect(engine::Color color) {
  engine::GameObject* pickup = makePickup(color, player_->transform().position() + engine::Vec3{0, 1, 1});
  EventManager::OnCollectable.raise(pickup, color);
  return pickup;
}

ChannelRecorder& PlayerRig::addRecorder() {
  auto* recorder = world_->createObject("Recorder")->addComponent<ChannelRecorder>();
  // Without this the recorder would note a count of 0 at each win or lose.
  recorder->stack = &stack();
  return *recorder;
}

ParticleManager& PlayerRig::addParticleManager() {
  engine::GameObject* effects = world_->createObject("Effects");
  auto* manager = effects->addComponent<ParticleManager>();
  // The prefab names resolve in the map given below, not among the project's files. The object map
  // is empty, so a field naming an object would fail the test.
  setFields(*manager, {{"_moneyParticle", {{"prefab", "money"}}}, {"_evolveParticle", {{"prefab", "evolve"}}}}, {},
            {{"money", markerTemplate("MoneyFx", true)}, {"evolve", markerTemplate("EvolveFx", false)}});
  return *manager;
}

// Lays out an entry trigger, a paintable slab, an end marker and an exit trigger along z. With
// startZ 10, length 20 and surfaceY 0, the slab is centred at y -0.25 and z 20 and runs from z 10
// to 30; the marker stands at 30 and the exit trigger at 31.
PaintArea PlayerRig::addPaintArea(float startZ, float length, float surfaceY, bool withAreaControllers,
                                  int canvasResolution) {
  PaintArea area;
  area.startZ = startZ;
  area.endZ = startZ + length;
  constexpr float kWidth = 6.0f;
  constexpr float kDepth = 0.5f;  // thickness of the surface slab below its top

  area.entry = world_->createObject("PaintEntry");
  area.entry->setLayer(GameLayers::PaintEnter);
  // Half the box's height of 3 above the surface, so its underside rests on it. The box is 2 wider
  // than the slab, reaching 1 past each side.
  area.entry->transform().setPosition({0, surfaceY + 1.5f, startZ});
  area.entry->addComponent<engine::BoxCollider>()->setSize({kWidth + 2, 3, 0.5f});
  if (withAreaControllers) area.entry->addComponent<PaintAreaController>();

  area.surface = world_->createObject("PaintSurface", area.entry);
  area.surface->setLayer(GameLayers::Hair);
  // Lowered by half the thickness, so the top face lies at surfaceY exactly.
  area.surface->transform().setPosition({0, surfaceY - kDepth / 2, startZ + length / 2});
  area.collider = area.surface->addComponent<engine::MeshCollider>();
  area.collider->setSize({kWidth, kDepth, length});
  area.canvas = area.surface->addComponent<engine::PaintCanvas>();
  // The same size as the collider, so both describe one box; change them together.
  area.canvas->setSize({kWidth, kDepth, length});
  area.canvas->setAxis(engine::CanvasAxis::Y);
  area.canvas->setResolution(canvasResolution);

  area.exitMarker = world_->createObject("PaintEnd", area.entry);
  // Shares the exit trigger's layer but has no collider: it marks where the surface ends.
  area.exitMarker->setLayer(GameLayers::PaintExit);
  area.exitMarker->transform().setPosition({0, surfaceY, area.endZ});

  // Created without a parent, unlike the surface and marker, which hang under the entry object.
  area.exitTrigger = world_->createObject("PaintExit");
  area.exitTrigger->setLayer(GameLayers::PaintExit);
  area.exitTrigger->transform().setPosition({0, surfaceY + 1.5f, area.endZ + 1});
  area.exitTrigger->addComponent<engine::BoxCollider>()->setSize({kWidth + 2, 3, 0.5f});
  if (withAreaControllers) area.exitTrigger->addComponent<PaintAreaController>();
  return area;
}

}  // namespace sd_test
