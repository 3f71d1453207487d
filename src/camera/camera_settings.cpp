/*
 * Binds the asset's "_cameraOffset" field to the member CameraOffset() returns.
 */
#include "camera/camera_settings.h"

#include "platform/data/field_codec.h"

void CameraSettings::reflect(engine::Fields<CameraSettings>& f) { f.field("_cameraOffset", &CameraSettings::_cameraOffset); }
