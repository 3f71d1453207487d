/*
 * Places a camera at its follow target and projects world points to pixels. Enabling registers it
 * with the CameraSystem, which repeats the follow step at the end of each frame; disabling takes
 * it off that list.
 */
#include "platform/camera/camera.h"

#include <cmath>

#include "platform/camera/camera_system.h"
#include "platform/core/world.h"
#include "platform/data/field_codec.h"
#include "platform/math/mathf.h"

namespace engine {

void Camera::reflect(Fields<Camera>& f) {
  f.field("priority", &Camera::priority_)
      .field("fieldOfView", &Camera::fieldOfView_)
      .field("near", &Camera::near_)
      .field("far", &Camera::far_)
      .field("follow", &Camera::follow_)
      .field("followOffset", &Camera::followOffset_)
      .field("drawnOffset", &Camera::drawnOffset_)
      .field("drawnTilt", &Camera::drawnTilt_);
}

void Camera::onEnable() {
  // Moves first, so the camera is already in place when the system lists it.
  applyFollow();
  world().system<CameraSystem>().add(*this);
}

void Camera::onDisable() { world().system<CameraSystem>().remove(*this); }

void Camera::applyFollow() {
  if (GameObject* target = follow_.get()) transform().setPosition(target->transform().position() + followOffset_);
}

Vec3 Camera::worldToScreenPoint(Vec3 world, Vec2 screen) const {
  // Undoing the camera's rotation leaves z as the distance along its forward axis.
  Vec3 local = transform().rotation().inverse() * (world - transform().position());
  float depth = local.z;
  // A point on the camera plane has no screen position; nudge it just in front.
  float d = std::fabs(depth) < 1e-6f ? 1e-6f : depth;
  float tanHalf = std::tan(fieldOfView_ * 0.5f * kDegToRad);
  float aspect = screen.y > 0 ? screen.x / screen.y : 1;
  float ndcX = local.x / (d * tanHalf * aspect);
  float ndcY = local.y / (d * tanHalf);
  // With a 60 degree view, 5.77 up at depth 10 gives ndcY 1, the top edge. The depth returned is
  // the one before the nudge.
  return {(ndcX + 1) * 0.5f * screen.x, (ndcY + 1) * 0.5f * screen.y, depth};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const { return worldToScreenPoint(world, this->world().input().screenSize()); }

}  // namespace engine
