#pragma once
// Keeps the live cameras, picks the main one and moves following cameras at the end of each frame
// (after the per-frame steps, tweens and destruction, before drawing), so the view and
// worldToScreenPoint agree in the window and in headless runs.
#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/world_system.h"
#include "platform/math/vec3.h"

namespace engine {

class Camera;

class CameraSystem : public WorldSystem {
 public:
  explicit CameraSystem(World& world) : WorldSystem(world) {}

  void runStage(FrameStage stage, float dt) override;

  // The active, enabled camera of highest priority (ties: the one enabled last), or null.
  Camera* mainCamera() const;
  // The main camera's screen point of a world point (see Camera::worldToScreenPoint); the origin
  // (0, 0, 0) when there is no camera.
  Vec3 worldToScreenPoint(Vec3 world) const;

  // Called by cameras as they are enabled and disabled.
  void add(Camera& camera);
  void remove(Camera& camera);

 private:
  std::vector<Handle<Camera>> live_;
  std::vector<Handle<Camera>> following_;  // this frame's copy of live_, kept for its memory
  std::uint64_t nextSerial_ = 1;
};

}  // namespace engine
