#pragma once
// A short camera shake and a flash of the screen that game code asks for on a knock (a bounce, a
// numbered obstacle hit), and the beat of a lost run: a harder shake, the view knocked back and
// the picture slowed for a moment, with the line that says why. It only records when and how
// hard; the window's drawing and frame loop read it, so headless runs and the game's state are
// the same with or without it. world.system<ScreenFeedback>().
#include <string>
#include <utility>

#include "platform/core/world_system.h"
#include "platform/math/color.h"
#include "platform/math/vec3.h"

namespace engine {

class ScreenFeedback : public WorldSystem {
 public:
  static constexpr double kShakeSeconds = 0.25;
  static constexpr double kFlashSeconds = 0.18;
  static constexpr float kShakeUnits = 0.18f;  // world units at full strength
  static constexpr double kLoseSeconds = 0.45;      // game seconds of the lose beat
  static constexpr float kLoseShake = 2.5f;         // the lose beat's shake, in knocks
  static constexpr Vec3 kLoseKnockBack{0, 0.45f, -1.6f};  // the view thrown back, world units at most
  static constexpr float kLoseTimeScale = 0.35f;    // the picture's pace during the beat

  explicit ScreenFeedback(World& world) : WorldSystem(world) {}

  // A knock of `strength` (1 = a bounce) flashing `flash`.
  void knock(float strength, Color flash);
  int knocks() const { return knocks_; }
  // What the next loss would be told as ("Hit a 12 block with 3 paint"): set before a hit that
  // may end the run, read by the end screen.
  void setLoseReason(std::string reason) { reason_ = std::move(reason); }
  const std::string& loseReason() const { return reason_; }
  // The run was lost now: the beat starts.
  void lose();
  bool losing(double time) const { return time >= loseAt_ && time < loseAt_ + kLoseSeconds; }
  // The share of real time the window steps the world by at `time` (1 but during the beat).
  float timeScaleAt(double time) const { return losing(time) ? kLoseTimeScale : 1.0f; }

  // Camera offset at game time `time` (zero once the shake and the knock-back are over).
  Vec3 shakeAt(double time) const;
  // The flash colour at `time`, alpha fading to 0.
  Color flashAt(double time) const;

 private:
  double at_ = -1e9;
  float strength_ = 0;
  Color flash_{1, 1, 1, 0};
  int knocks_ = 0;
  double loseAt_ = -1e9;
  std::string reason_;
};

}  // namespace engine
