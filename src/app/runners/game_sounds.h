#pragma once
// Turns what the game announces into sounds (world.system<Sounds>()): a colour taken (a streak of
// them rising a semitone a pickup), money, a gate's skill, an obstacle hit, the brush growing,
// painting (a loop while the brush paints), the result, a purchase, the start tap. Lives as long
// as a window run; headless runs make no sound.
#include "game/skill_types.h"
#include "platform/math/color.h"

namespace engine {
class GameObject;
class World;
}  // namespace engine

namespace app {

class GameSounds {
 public:
  static constexpr double kStreakGap = 0.6;  // game seconds between pickups that keep a streak
  static constexpr int kStreakSteps = 8;     // semitones at most above the first pickup
  explicit GameSounds(engine::World& world);
  ~GameSounds();
  GameSounds(const GameSounds&) = delete;
  GameSounds& operator=(const GameSounds&) = delete;

 private:
  void collected(engine::GameObject* item, engine::Color color);
  void money();
  void skill(SkillTypes type, float amount);
  void obstacle();
  void evolve();
  void painting(float amount);
  void paintingOver();
  void won();
  void lost();
  void purchase();
  void started();
  void finishMoney(float amount);

  engine::World& world_;
  double lastPickup_ = -1e9;
  int streak_ = 0;
};

}  // namespace app
