#pragma once
// Lays the paint of every active paint sphere onto every paint canvas it reaches, once per frame
// at FrameStage::EndOfFrame: after the per-frame steps, routines and tweens have placed the
// brushes, and after destruction, so the picture the window draws next is the frame's final one.
// Spheres and canvases join while they are enabled in an active object.
#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/world_system.h"

namespace engine {

class PaintCanvas;
class PaintSphere;

class PaintSystem : public WorldSystem {
 public:
  explicit PaintSystem(World& world) : WorldSystem(world) {}

  void addSphere(PaintSphere& sphere);
  void removeSphere(PaintSphere& sphere);
  void addCanvas(PaintCanvas& canvas);
  void removeCanvas(PaintCanvas& canvas);
  std::size_t sphereCount() const { return spheres_.size(); }
  std::size_t canvasCount() const { return canvases_.size(); }

  // One painting pass (the frame loop calls it; tests may too).
  void paint();
  // Stamps laid in the last pass (sphere x canvas pairs that touched texels).
  int lastStampCount() const { return lastStamps_; }

  void runStage(FrameStage stage, float dt) override;

 private:
  std::vector<Handle<PaintSphere>> spheres_;
  std::vector<Handle<PaintCanvas>> canvases_;
  int lastStamps_ = 0;
};

}  // namespace engine
