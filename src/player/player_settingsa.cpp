#include "player/player_settingsa.h"

#include "platform/data/field_codec.h"

void PlayerSettingsa::reflect(engine::Fields<PlayerSettingsa>& f) {
  // A run speed of 0 or less never reaches the finish; a huge one passes every trigger in one frame.
  f.field("_speed", &PlayerSettingsa::_speed, engine::FieldRange{0.1, 100})
      .field("_swerveSpeed", &PlayerSettingsa::_swerveSpeed)
      .field("_maxSwerveAmount", &PlayerSettingsa::_maxSwerveAmount)
      .field("_rotationSpeed", &PlayerSettingsa::_rotationSpeed);
}
