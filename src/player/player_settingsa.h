#pragma once
// Tuning of the player's movement, a data asset of the level data (the name keeps its trailing a).
#include "platform/core/asset.h"
#include "platform/core/type_registry.h"

class PlayerSettingsa : public engine::Asset {
 public:
  static void reflect(engine::Fields<PlayerSettingsa>& f);

  float MovementSpeed() const { return _speed; }
  float SwerveSpeed() const { return _swerveSpeed; }
  float MaxSwerveAmount() const { return _maxSwerveAmount; }
  float RotationSpeed() const { return _rotationSpeed; }
  // The run speed at a SPEED upgrade level (1 = not upgraded): each level above 1 adds
  // _speedUpgradeStep of the base speed, up to _speedUpgradeCap times the base speed.
  float RunSpeedAtLevel(int speedLevel) const;

  // Tests and tools that build the asset in code.
  void Set(float speed, float swerveSpeed, float maxSwerveAmount) {
    _speed = speed;
    _swerveSpeed = swerveSpeed;
    _maxSwerveAmount = maxSwerveAmount;
  }

 private:
  float _speed = 10;             // forward units per second while running
  float _swerveSpeed = 0.45f;    // sideways units per second per pixel of drag in the frame
  float _maxSwerveAmount = 4;    // world x stays within plus and minus this
  float _rotationSpeed = 0;      // read by nothing
  float _speedUpgradeStep = 0;   // share of _speed each SPEED level above 1 adds
  float _speedUpgradeCap = 1;    // the run speed stays at or below this many times _speed
};
