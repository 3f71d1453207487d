/*
 * Turns the paint and end-game camera objects on and off when game events are raised. Enabling the
 * component subscribes its three handlers and disabling it removes them; the handlers share
 * nothing but the two camera handles filled in through reflect.
 */
#include "camera/camera_controller.h"

#include "game/event_manager.h"
#include "platform/data/field_codec.h"

void CameraController::reflect(engine::Fields<CameraController>& f) {
  f.field("_paintCam", &CameraController::_paintCam).field("_endGameCam", &CameraController::_endGameCam);
}

void CameraController::onEnable() {
  EventManager::PaintSequence.subscribe(this, &CameraController::ChangeCameraToPaintArea);
  EventManager::OnExitPaintSequence.subscribe(this, &CameraController::ChangeCameraToRun);
  EventManager::OnFinishWall.subscribe(this, &CameraController::OpenEndGameCam);
}

// Must mirror onEnable entry by entry: a subscription left behind would still call this component
// after it was disabled.
void CameraController::onDisable() {
  EventManager::PaintSequence.unsubscribe(this, &CameraController::ChangeCameraToPaintArea);
  EventManager::OnExitPaintSequence.unsubscribe(this, &CameraController::ChangeCameraToRun);
  EventManager::OnFinishWall.unsubscribe(this, &CameraController::OpenEndGameCam);
}

void CameraController::ChangeCameraToPaintArea(float a) {
  (void)a;
  // A null handle makes the event a no-op, so a scene may leave this camera out.
  if (engine::GameObject* cam = _paintCam.get()) cam->setActive(true);
}

void CameraController::ChangeCameraToRun() {
  if (engine::GameObject* cam = _paintCam.get()) cam->setActive(false);
}

void CameraController::OpenEndGameCam() {
  if (engine::GameObject* cam = _endGameCam.get()) cam->setActive(true);
}
