#include "pickups/paint_area_controller.h"

#include "game/game_layers.h"
#include "platform/core/game_object.h"
#include "platform/physics/collider.h"
#include "platform/physics/mesh_collider.h"
#include "player/player_controller.h"

engine::GameObject* PaintAreaController::FindExitMarker() const {
  engine::GameObject* marker = nullptr;
  gameObject().visitDepthFirst(false, [&](engine::GameObject& o) {
    if (o.layer() == GameLayers::PaintExit) marker = &o;
    return marker == nullptr;
  });
  return marker;
}

engine::MeshCollider* PaintAreaController::FindPaintSurface() const {
  return gameObject().getComponentInChildren<engine::MeshCollider>();
}

void PaintAreaController::onTriggerEnter(engine::Collider& other) {
  engine::GameObject& touching = other.gameObject();
  PlayerController* player = touching.getComponent<PlayerController>();
  if (touching.layer() == GameLayers::Player && gameObject().layer() == GameLayers::PaintEnter && player) {
    // A level without an exit marker below the entry cannot start a paint sequence.
    if (engine::GameObject* marker = FindExitMarker()) {
      player->EnterPaintSequence(FindPaintSurface(), marker->transform().position().z);
      gameObject().setLayer(GameLayers::Default);
    }
  }
  // Exits have no once-only guard: every contact of the player ends the sequence.
  if (gameObject().layer() == GameLayers::PaintExit && player) player->ExitPaintSequence();
}
