#pragma once
// A rigid mesh: boxes, floor tiles, bottles, pickups, walls.
#include "platform/fx/renderer.h"

namespace engine {

class MeshRenderer : public Renderer {
 public:
  static void reflect(Fields<MeshRenderer>& f) { reflectCommon(f); }
};

}  // namespace engine
