#pragma once
// Switches the view between the run, paint-area and end-game cameras by turning camera objects on
// and off in answer to the paint and finish announcements. The run camera is the scene's own view:
// an active paint or end-game camera has the higher priority and takes the view over it.
#include "platform/core/component.h"
#include "platform/core/game_object.h"
#include "platform/core/handle.h"
#include "platform/core/type_registry.h"

class CameraController : public engine::Component {
 public:
  static void reflect(engine::Fields<CameraController>& f);

  // PaintSequence: the payload (the stack's fill amount) is not used.
  void ChangeCameraToPaintArea(float a);
  // OnExitPaintSequence.
  void ChangeCameraToRun();
  // OnFinishWall. The end-game camera stays on until the next scene load.
  void OpenEndGameCam();

 private:
  // Lifecycle steps, called by the world only.
  void onEnable() override;
  void onDisable() override;

  engine::Handle<engine::GameObject> _paintCam;    // view while painting a paint area
  engine::Handle<engine::GameObject> _endGameCam;  // view from the finish wall on
};
