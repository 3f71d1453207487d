#pragma once
// A view into the world. Among the cameras that are active and enabled, the one of highest
// priority is the main camera (ties: the one enabled last); switching a higher camera off hands
// the view back to the next. A camera looks along its object's forward axis (+z) with its up
// axis up, with a vertical field of view, and may follow an object at a world offset (applied by
// the CameraSystem at the end of each frame and when the camera is enabled).
#include <cstdint>

#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"
#include "platform/math/vec3.h"

namespace engine {

class Camera : public Component {
 public:
  static void reflect(Fields<Camera>& f);

  int priority() const { return priority_; }
  void setPriority(int p) { priority_ = p; }
  float fieldOfView() const { return fieldOfView_; }
  void setFieldOfView(float degrees) { fieldOfView_ = degrees; }
  float nearPlane() const { return near_; }
  float farPlane() const { return far_; }
  void setClipPlanes(float nearPlane, float farPlane) {
    near_ = nearPlane;
    far_ = farPlane;
  }
  GameObject* follow() const { return follow_.get(); }
  void setFollow(GameObject* target) { follow_ = target ? target->handle() : Handle<GameObject>{}; }
  Vec3 followOffset() const { return followOffset_; }
  void setFollowOffset(Vec3 offset) { followOffset_ = offset; }

  // Where the window draws from, when it differs from where the camera is (a view framed for the
  // screen only; play, and anything it projects, keeps the camera's own place): this offset from
  // the follow target's height and distance along z (x from the middle, x = 0), looking down by
  // drawnTilt() degrees. Zero: none.
  Vec3 drawnOffset() const { return drawnOffset_; }
  float drawnTilt() const { return drawnTilt_; }

  // Moves the camera to the follow target's position plus the offset (no target: stays).
  void applyFollow();

  // A world point as seen on a screen of `screen` pixels: x, y in pixels from the bottom-left,
  // z the distance in front of the camera along its forward axis in world units (negative:
  // behind it, where x and y mirror as the common engines give them).
  Vec3 worldToScreenPoint(Vec3 world, Vec2 screen) const;
  // The same on the input model's screen size.
  Vec3 worldToScreenPoint(Vec3 world) const;

  // Order in which cameras were last enabled, for ties (kept by the CameraSystem).
  std::uint64_t enableSerial() const { return enableSerial_; }

  void onEnable() override;
  void onDisable() override;

 private:
  friend class CameraSystem;

  int priority_ = 0;          // higher wins the view
  float fieldOfView_ = 60;    // vertical, degrees
  float near_ = 0.3f;         // world units
  float far_ = 1000;          // world units
  Handle<GameObject> follow_;  // null: the camera stays where it is placed
  Vec3 followOffset_{};        // world units from the follow target
  Vec3 drawnOffset_{};         // world units from the follow target, drawing only
  float drawnTilt_ = 0;        // degrees down, drawing only
  std::uint64_t enableSerial_ = 0;
};

}  // namespace engine
