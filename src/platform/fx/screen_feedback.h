#pragma once
// A short camera shake and a flash of the screen that game code asks for on a knock (a bounce, a
// numbered obstacle hit). It only records when and how hard; the window's drawing reads it, so
// headless runs and the game's state are the same with or without it. world.system<ScreenFeedback>().
#include "platform/core/world_system.h"
#include "platform/math/color.h"
#include "platform/math/vec3.h"

namespace engine {

class ScreenFeedback : public WorldSystem {
 public:
  static constexpr double kShakeSeconds = 0.25;
  static constexpr double kFlashSeconds = 0.18;
  static constexpr float kShakeUnits = 0.18f;  // world units at full strength

  explicit ScreenFeedback(World& world) : WorldSystem(world) {}

  // A knock of `strength` (1 = a bounce) flashing `flash`.
  void knock(float strength, Color flash);
  int knocks() const { return knocks_; }

  // Camera offset at game time `time` (zero once the shake is over).
  Vec3 shakeAt(double time) const;
  // The flash colour at `time`, alpha fading to 0.
  Color flashAt(double time) const;

 private:
  double at_ = -1e9;
  float strength_ = 0;
  Color flash_{1, 1, 1, 0};
  int knocks_ = 0;
};

}  // namespace engine
