#pragma once
// A paint bottle on the track. Each bullet hit fills it by ten times the bullet power, drops a
// drop of paint in and raises the paint level shown inside; at 100 it turns half a revolution and
// releases one colour pickup onto a grid of slots beside it, then starts empty again. A player who
// runs into a bottle holding any paint takes one more pickup on the spot and the bottle is spent.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/template.h"
#include "platform/core/type_registry.h"
#include "platform/fx/sine_deformer.h"
#include "platform/math/color.h"
#include "platform/math/vec3.h"
#include "platform/ui/text_mesh.h"

class Collectable;

class CollectableBottleController : public engine::Component {
 public:
  static void reflect(engine::Fields<CollectableBottleController>& f);

  static constexpr float kFillPerPower = 10.0f;       // fill points per unit of bullet power
  static constexpr float kLevelPerPower = 0.01f * 10; // paint-level y scale per unit of bullet power
  static constexpr float kLevelRaiseDuration = 0.1f;  // seconds
  static constexpr float kReleaseDelay = 0.1f;        // seconds from the filling hit to the release
  static constexpr float kTurnDuration = 0.5f;        // seconds of the half turn at a release
  static constexpr float kDropSpeed = 5.0f;           // world units per second
  static constexpr float kSlotStepX = 0.4f;           // world units between slots of a row
  static constexpr float kRowStepZ = 0.5f;            // world units between rows, along -z
  static constexpr int kSlotsPerRow = 3;
  static constexpr float kGrowDuration = 0.3f;        // seconds of a collected bottle's pickup growth

  float FillPercent() const { return _fillPercent; }
  int SpawnedCollectable() const { return _spawnedCollectable; }
  float CollectableXIndex() const { return _collectableXIndex; }
  float CollectableZIndex() const { return _collectableZIndex; }
  float ColorObjectStartScaleY() const { return _colorObjectStartScaleY; }

 private:
  // Lifecycle steps, called by the world only.
  void start() override;
  void onTriggerEnter(engine::Collider& other) override;

  void FillCollectable();
  void SetFillText();
  void SpawnDrops();
  void BottleColorRaise();
  void ReleaseCollectable();
  void SpawnCollectable();
  void SetSpawnedCollectablePosition(Collectable& collectable);
  void ResetFillCollectable();
  void PlayerCollectBottle();
  void SetColor();
  float BulletPower() const;

  engine::Handle<engine::TextMesh> _collectableFillPercent;  // reads "%<fill>"
  engine::TemplateRef _collectableTemplate;                  // a pickup: Collectable on the root
  engine::Handle<engine::GameObject> _colorObject;           // the paint level; y scale = level
  engine::TemplateRef _dropTemplate;                         // one falling drop (a mesh)
  engine::Handle<engine::GameObject> _dropsHolder;           // drops start here, as its children
  engine::Handle<engine::GameObject> _spawnedBottleHolder;   // parent of released pickups; grid anchor
  engine::Color _collectableColor = engine::Color::white();
  engine::Handle<engine::GameObject> _bottleLiquid;          // tinted; its parent goes when collected
  engine::Handle<engine::GameObject> _bottleMesh;            // turns when full, hidden when collected
  engine::Vec3 _stackScaleInBox = engine::Vec3::one();       // local scale of a released pickup
  engine::Handle<engine::SineDeformer> _sineDeformer;        // wobble, on while there is paint

  float _fillPercent = 0;            // 0..100
  float _colorObjectStartScaleY = 0; // the paint level's y scale at start
  float _collectableZIndex = 0;      // world z of the next release slot
  float _collectableXIndex = 0;      // world x of the next release slot
  int _spawnedCollectable = 0;       // pickups released by filling
};
