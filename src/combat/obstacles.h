#pragma once
// A plain block on the track: throws the player back on every contact and bursts every bullet
// that reaches it (the burst at the block's own position).
#include "game/game_layers.h"
#include "platform/core/component.h"

class Obstacles : public engine::Component {
 public:
  static constexpr int _playerLayer = GameLayers::Player;
  static constexpr int _bulletLayer = GameLayers::Bullet;

  void onTriggerEnter(engine::Collider& other) override;
};
