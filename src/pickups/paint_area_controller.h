#pragma once
// A paint-area trigger; its role comes from its object's layer. On an entry (layer 18) the
// player's first contact starts the paint sequence with the paintable surface below the entry and
// the z of the exit marker (the first active layer-20 object below it), then the entry goes to
// layer 0. On an exit (layer 20) every player contact ends the sequence.
#include "platform/core/component.h"
#include "platform/core/type_registry.h"

namespace engine {
class GameObject;
class MeshCollider;
}  // namespace engine

class PaintAreaController : public engine::Component {
 public:
  // The first active object on the exit layer in this object's subtree (this object first), or
  // nullptr.
  engine::GameObject* FindExitMarker() const;
  // The first active mesh collider in this object's subtree: the paintable surface.
  engine::MeshCollider* FindPaintSurface() const;

 private:
  // Lifecycle steps, called by the world only.
  void onTriggerEnter(engine::Collider& other) override;
};
