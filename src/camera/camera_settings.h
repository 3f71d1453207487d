#pragma once
// Tuning asset holding a camera offset (world units). Set in the asset file; no game step reads
// it yet.
#include "platform/core/asset.h"
#include "platform/core/type_registry.h"
#include "platform/math/vec3.h"

class CameraSettings : public engine::Asset {
 public:
  const engine::Vec3& CameraOffset() const { return _cameraOffset; }

  static void reflect(engine::Fields<CameraSettings>& f);

 private:
  engine::Vec3 _cameraOffset{};
};
