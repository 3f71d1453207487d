/*
 * Takes a bottle from bullet hits to released pickups. A hit runs through FillCollectable, which
 * raises _fillPercent and updates drop, label and paint level; at 100 it schedules
 * ReleaseCollectable, which spawns a pickup in the next grid slot and empties the bottle. A player
 * contact takes a separate path through PlayerCollectBottle. start() has to come first, because it
 * records the grid anchor and the level scale that release and reset depend on.
 */
#include "pickups/collectable_bottle_controller.h"

#include <algorithm>

#include "game/game_layers.h"
#include "game/record/persist_data.h"
#include "game/tolvera.h"
#include "pickups/collectable.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/fx/haptics.h"
#include "platform/fx/sounds.h"
#include "platform/fx/mesh_renderer.h"
#include "platform/physics/collider.h"
#include "platform/text/number_format.h"
#include "platform/tween/tweens.h"

namespace {

// Accepts null so that callers can pass an unresolved handle's result straight in; an object
// without a mesh renderer keeps its colour.
void tintRenderer(engine::GameObject* object, engine::Color color) {
  if (!object) return;
  if (auto* renderer = object->getComponent<engine::MeshRenderer>()) renderer->material()->setColor(color);
}

}  // namespace

void CollectableBottleController::reflect(engine::Fields<CollectableBottleController>& f) {
  f.field("_collectableFillPercent", &CollectableBottleController::_collectableFillPercent)
      .field("_collectableTemplate", &CollectableBottleController::_collectableTemplate)
      .field("_colorObject", &CollectableBottleController::_colorObject)
      .field("_dropTemplate", &CollectableBottleController::_dropTemplate)
      .field("_dropsHolder", &CollectableBottleController::_dropsHolder)
      .field("_spawnedBottleHolder", &CollectableBottleController::_spawnedBottleHolder)
      .field("_collectableColor", &CollectableBottleController::_collectableColor)
      .field("_bottleLiquid", &CollectableBottleController::_bottleLiquid)
      .field("_bottleMesh", &CollectableBottleController::_bottleMesh)
      .field("_stackScaleInBox", &CollectableBottleController::_stackScaleInBox)
      .field("_sineDeformer", &CollectableBottleController::_sineDeformer);
}

void CollectableBottleController::start() {
  SetColor();
  // Remembered so that ResetFillCollectable can lower the paint to its starting height instead of
  // to zero.
  if (engine::GameObject* level = _colorObject.get()) _colorObjectStartScaleY = level->transform().localScale().y;
  if (engine::GameObject* holder = _spawnedBottleHolder.get()) {
    // The holder marks the first slot of the grid. Its x and z are copied into the running slot
    // position, while y is read from the holder again at each release.
    engine::Vec3 anchor = holder->transform().position();
    _collectableXIndex = anchor.x;
    _collectableZIndex = anchor.z;
  }
  if (engine::SineDeformer* deformer = _sineDeformer.get()) deformer->setOn(false);
}

void CollectableBottleController::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& touching = other.gameObject();
  if (touching.layer() == GameLayers::Bullet) {
    FillCollectable();
    // The bullet's own tweens stop before it is destroyed, so none of them goes on driving an
    // object that is about to vanish.
    world().system<engine::Tweens>().kill(touching);
    world().system<engine::Haptics>().soft();
    world().destroy(&touching);
    return;
  }
  if (touching.layer() != GameLayers::Player || _fillPercent <= 0) return;
  gameObject().setLayer(GameLayers::Default);
  PlayerCollectBottle();
  engine::GameObject* liquid = _bottleLiquid.get();
  if (!liquid) return;
  world().system<engine::Tweens>().kill(*liquid);
  if (engine::GameObject* liquidParent = liquid->parent()) world().destroy(liquidParent);
}

// Read from the record at each call, not cached, so a change in bullet power counts from the next
// hit.
float CollectableBottleController::BulletPower() const { return PersistData::Instance().BulletPower; }

void CollectableBottleController::FillCollectable() {
  // At bullet power 3 a hit adds 30 points: 30, 60, 90, then 120 is cut to 100. The fourth hit
  // therefore fills the bottle and the surplus 20 is lost.
  _fillPercent = std::clamp(_fillPercent + BulletPower() * kFillPerPower, 0.0f, 100.0f);
  world().system<engine::Sounds>().play(engine::SoundCue::BottleFill);
  SpawnDrops();
  SetFillText();
  BottleColorRaise();
  if (_fillPercent < 100) return;
  // Every hit that leaves the bottle full schedules a release of its own.
  startRoutine(TolveraStudio::Tolvera::WaitAndAction(kReleaseDelay, [this] { ReleaseCollectable(); }));
}

void CollectableBottleController::SetFillText() {
  if (engine::TextMesh* label = _collectableFillPercent.get()) label->setText("%" + engine::formatGeneral(_fillPercent));
}

void CollectableBottleController::SpawnDrops() {
  engine::GameObject* holder = _dropsHolder.get();
  if (!_dropTemplate || !holder) return;
  engine::GameObject* drop =
      world().instantiate(*_dropTemplate, holder->transform().position(), engine::Quat::identity(), holder);
  if (auto* renderer = drop->getComponentInChildren<engine::MeshRenderer>()) renderer->material()->setColor(_collectableColor);
  engine::GameObject* level = _colorObject.get();
  // Drops fall to the height of the paint level's origin. Without a level object the target is the
  // drop's own height, so it has no distance to fall.
  float bottomY = level ? level->transform().position().y : drop->transform().position().y;
  // The callback holds a handle and not a pointer, because the drop may be gone before its fall
  // ends; it then gets null and does nothing.
  engine::Handle<engine::GameObject> dropHandle = drop->handle();
  // Being speed-based, the move takes its time from the distance: a fall of 2 units at speed 5
  // lasts 0.4 seconds.
  world()
      .system<engine::Tweens>()
      .moveY(drop, bottomY, kDropSpeed)
      .speedBased()
      .ease(engine::Ease::Linear)
      .onComplete([dropHandle] {
        engine::GameObject* d = dropHandle.get();
        if (!d) return;
        d->world().system<engine::Tweens>().kill(*d);
        d->world().destroy(d);
      });
}

void CollectableBottleController::BottleColorRaise() {
  engine::GameObject* level = _colorObject.get();
  if (!level) return;
  auto& tweens = world().system<engine::Tweens>();
  // Finishing the previous raise first makes the new target build on its full result. Two quick
  // hits at power 2 take a scale of 0.1 to 0.3 and then 0.5; starting from a half-done raise would
  // lose part of the first hit.
  tweens.complete(*level);
  float raised = std::clamp(level->transform().localScale().y + BulletPower() * kLevelPerPower, 0.0f, 1.0f);
  engine::Handle<engine::SineDeformer> deformer = _sineDeformer;
  tweens.scaleAxis(level, engine::TweenAxis::Y, raised, kLevelRaiseDuration).onComplete([deformer] {
    if (engine::SineDeformer* d = deformer.get(); d && !d->isOn()) d->setOn(true);
  });
}

// Called by the delayed routine from FillCollectable. The half turn is only started here: the
// pickup spawns and the bottle empties without waiting for it.
void CollectableBottleController::ReleaseCollectable() {
  world().system<engine::Sounds>().play(engine::SoundCue::BottleRelease);
  if (engine::GameObject* mesh = _bottleMesh.get()) {
    auto& tweens = world().system<engine::Tweens>();
    tweens.complete(*mesh);  // an unfinished earlier turn snaps to its end
    tweens.rotateAdd(mesh, engine::Vec3::up(), 180.0f, kTurnDuration);
  }
  SpawnCollectable();
  ResetFillCollectable();
}

void CollectableBottleController::SpawnCollectable() {
  engine::GameObject* mesh = _bottleMesh.get();
  engine::GameObject* holder = _spawnedBottleHolder.get();
  // If one of these is missing no pickup appears, but the caller still empties the bottle.
  if (!_collectableTemplate || !mesh || !holder) return;
  engine::GameObject* spawned =
      world().instantiate(*_collectableTemplate, mesh->transform().position(), engine::Quat::identity(), holder);
  // Counted before the placement, because SetSpawnedCollectablePosition uses the new count to see
  // whether a row is complete.
  ++_spawnedCollectable;
  Collectable* collectable = spawned->getComponent<Collectable>();
  if (collectable) {
    collectable->SetColor(_collectableColor);
    SetSpawnedCollectablePosition(*collectable);
  }
  spawned->transform().setLocalScale(_stackScaleInBox);
}

// Sends the pickup to the current slot, then moves the slot on. From an anchor at x 0, z 0 the
// first row is x 0, 0.4 and 0.8; the third pickup then sets the slot back to x 0 at z -0.5. The
// holder must exist, which SpawnCollectable checks before calling.
void CollectableBottleController::SetSpawnedCollectablePosition(Collectable& collectable) {
  engine::GameObject* holder = _spawnedBottleHolder.get();
  collectable.JumpToGround({_collectableXIndex, holder->transform().position().y, _collectableZIndex});
  _collectableXIndex += kSlotStepX;
  if (_spawnedCollectable % kSlotsPerRow != 0) return;
  _collectableZIndex -= kRowStepZ;
  _collectableXIndex = holder->transform().position().x;
}

void CollectableBottleController::ResetFillCollectable() {
  // The running level tween is completed before the wobble goes off: its completion switches
  // the wobble on, and an empty bottle must not wobble.
  if (engine::GameObject* level = _colorObject.get()) {
    world().system<engine::Tweens>().complete(*level);
    engine::Vec3 scale = level->transform().localScale();
    level->transform().setLocalScale({scale.x, _colorObjectStartScaleY, scale.z});
  }
  _fillPercent = 0;
  if (engine::SineDeformer* deformer = _sineDeformer.get()) deformer->setOn(false);
  SetFillText();
}

// The pickup made here takes no grid slot and is not added to _spawnedCollectable. It appears
// where the bottle mesh stood and grows to the box scale, whereas a released one gets that scale
// at once.
void CollectableBottleController::PlayerCollectBottle() {
  engine::GameObject* mesh = _bottleMesh.get();
  engine::GameObject* holder = _spawnedBottleHolder.get();
  if (!mesh) return;
  mesh->setActive(false);
  if (!_collectableTemplate || !holder) return;
  engine::GameObject* spawned =
      world().instantiate(*_collectableTemplate, mesh->transform().position(), engine::Quat::identity(), holder);
  if (Collectable* collectable = spawned->getComponent<Collectable>()) collectable->SetColor(_collectableColor);
  world().system<engine::Tweens>().scaleTo(spawned, _stackScaleInBox, kGrowDuration);
}

void CollectableBottleController::SetColor() {
  tintRenderer(_colorObject.get(), _collectableColor);
  tintRenderer(_bottleLiquid.get(), _collectableColor);
}
