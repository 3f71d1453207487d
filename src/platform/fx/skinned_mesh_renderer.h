#pragma once
// A mesh bent by bones: the brush bristles, which a bone spring wobbles in the window. Headless it
// is a plain renderer; the game tints it through its own material instance.
#include "platform/fx/renderer.h"

namespace engine {

class SkinnedMeshRenderer : public Renderer {
 public:
  static void reflect(Fields<SkinnedMeshRenderer>& f) { reflectCommon(f); }
};

}  // namespace engine
