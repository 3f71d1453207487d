#pragma once
// The callbacks of one tween: the user's update and completion steps and, for value tweens, the
// getter and setter. Kept beside the tween's record, not in it, so the step loop only touches them
// for tweens that use them.
#include <functional>

namespace engine {

struct TweenCalls {
  std::function<void(float)> setFloat;  // first: the one a float tween calls every step
  std::function<void()> onUpdate;
  std::function<void()> onComplete;
  std::function<float()> getFloat;
  std::function<int()> getInt;
  std::function<void(int)> setInt;
  // Any other value type: (progress, begin) -> on begin takes the start value and returns the
  // distance to the end; otherwise writes the value at `progress` (1: exactly the end).
  std::function<float(float, bool)> custom;
};

}  // namespace engine
