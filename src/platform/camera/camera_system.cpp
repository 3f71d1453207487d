/*
 * Tracks enabled cameras by handle and picks the main one by scanning them on request, so a
 * priority change takes effect at the next query. The end-of-frame stage makes each active camera
 * follow its target.
 */
#include "platform/camera/camera_system.h"

#include <algorithm>

#include "platform/camera/camera.h"

namespace engine {

void CameraSystem::add(Camera& camera) {
  camera.enableSerial_ = nextSerial_++;
  // Drops an earlier entry of this camera, so adding it twice lists it once.
  remove(camera);
  live_.push_back(handleOf(&camera));
}

void CameraSystem::remove(Camera& camera) {
  std::erase_if(live_, [&](const Handle<Camera>& h) { return h.get() == &camera || h.expired(); });
}

Camera* CameraSystem::mainCamera() const {
  Camera* best = nullptr;
  for (const Handle<Camera>& h : live_) {
    Camera* c = h.get();
    if (!c || !c->isActiveAndEnabled()) continue;
    // Serials only grow, so with priorities 5, 5 and serials 1, 2 the second wins.
    if (!best || c->priority() > best->priority() ||
        (c->priority() == best->priority() && c->enableSerial() > best->enableSerial()))
      best = c;
  }
  return best;
}

Vec3 CameraSystem::worldToScreenPoint(Vec3 world) const {
  const Camera* c = mainCamera();
  return c ? c->worldToScreenPoint(world) : Vec3{};
}

void CameraSystem::runStage(FrameStage stage, float dt) {
  (void)dt;
  if (stage != FrameStage::EndOfFrame) return;
  // Copied: nothing here should change the list, but a handle may have emptied.
  following_.assign(live_.begin(), live_.end());
  for (const Handle<Camera>& h : following_)
    if (Camera* c = h.get(); c && c->isActiveAndEnabled()) c->applyFollow();
}

}  // namespace engine
