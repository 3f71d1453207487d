#pragma once
// A plain block on the track: throws the player back on every contact and bursts every bullet
// that reaches it (the burst at the block's own position).
#include "platform/core/component.h"

class Obstacles : public engine::Component {
 public:
  static constexpr int _playerLayer = 8;
  static constexpr int _bulletLayer = 17;

  void onTriggerEnter(engine::Collider& other) override;
};
