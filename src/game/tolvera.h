#pragma once
// Small helpers shared across the game: transform helpers, the delayed action and the money
// abbreviation.
#include <functional>
#include <map>
#include <string>

#include "platform/core/routine.h"
#include "platform/core/transform.h"

namespace TolveraStudio {

class Tolvera {
 public:
  // Turns `transform` toward `target` by at most `smoothness` degrees, world up as up. A target
  // at the same position leaves the rotation as it is (there is no direction to look along).
  static void LookAtSmoothly(engine::Transform& transform, const engine::Transform& target, float smoothness);

  // Set one coordinate of the world position (Space::World) or the local one (Space::Self),
  // keeping the other two.
  static void SetX_Pos(engine::Transform& transform, float value, engine::Space space);
  static void SetY_Pos(engine::Transform& transform, float value, engine::Space space);
  static void SetZ_Pos(engine::Transform& transform, float value, engine::Space space);

  // A delayed action: start it on one of your own components (component.startRoutine(...)).
  // `action` runs once, in the first routine step after `delayTime` seconds of game time, never
  // inside the starting call (not even for a delay of 0). Deactivating or destroying the owner's
  // object first stops it, and `action` never runs.
  static engine::Routine WaitAndAction(float delayTime, std::function<void()> action);

  // Turns a money amount into a short label: 1500 -> "1.5K", 999 -> "999".
  class AbbrevationUtility {
   public:
    static std::string AbbreviateNumber(float number);

   private:
    // Threshold -> suffix, ascending: 1e3 "K", 1e6 "M", 1e9 "B", 1e12 "T" (as floats).
    static const std::map<float, std::string>& abbrevations();
  };
};

}  // namespace TolveraStudio
