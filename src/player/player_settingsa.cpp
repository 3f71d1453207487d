#include "player/player_settingsa.h"

#include "platform/data/field_codec.h"

void PlayerSettingsa::reflect(engine::Fields<PlayerSettingsa>& f) {
  f.field("_speed", &PlayerSettingsa::_speed)
      .field("_swerveSpeed", &PlayerSettingsa::_swerveSpeed)
      .field("_maxSwerveAmount", &PlayerSettingsa::_maxSwerveAmount)
      .field("_rotationSpeed", &PlayerSettingsa::_rotationSpeed);
}
