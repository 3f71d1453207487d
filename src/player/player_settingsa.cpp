#include "player/player_settingsa.h"

#include "platform/data/field_codec.h"

void PlayerSettingsa::reflect(engine::Fields<PlayerSettingsa>& f) {
  // A run speed of 0 or less never reaches the finish; a huge one passes every trigger in one frame.
  // A swerve speed of 0 or less does not steer (or steers the wrong way); past 10 (22 times the
  // tuned 0.45) a one-pixel drag throws the player from one side of the track to the other.
  f.field("_speed", &PlayerSettingsa::_speed, engine::FieldRange{0.1, 100})
      .field("_swerveSpeed", &PlayerSettingsa::_swerveSpeed, engine::FieldRange{0.01, 10})
      .field("_maxSwerveAmount", &PlayerSettingsa::_maxSwerveAmount)
      .field("_rotationSpeed", &PlayerSettingsa::_rotationSpeed)
      .field("_speedUpgradeStep", &PlayerSettingsa::_speedUpgradeStep)
      .field("_speedUpgradeCap", &PlayerSettingsa::_speedUpgradeCap);
}

float PlayerSettingsa::RunSpeedAtLevel(int speedLevel) const {
  const int above = speedLevel > 1 ? speedLevel - 1 : 0;
  const float factor = 1.0f + _speedUpgradeStep * static_cast<float>(above);
  return _speed * (factor < _speedUpgradeCap ? factor : (_speedUpgradeCap > 1 ? _speedUpgradeCap : 1.0f));
}
