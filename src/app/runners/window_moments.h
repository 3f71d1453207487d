#pragma once
// Picks the moments of a level worth a picture, for `--shots DIR` in the window: the level shown
// before the first tap ("start"), the player just before its first gate ("gate"), painting a wall
// ("paint"), the finish run ("finish") and the end screen once its button shows ("end"). Each is
// taken once per level. Reads the world only; call it once after each frame that was stepped.
#include <optional>
#include <set>
#include <string>

#include "platform/core/handle.h"

namespace engine {
class World;
}
class PlayerController;

namespace app {

class WindowMoments {
 public:
  static constexpr int kStartFrames = 2;    // frames a level is shown before its "start" picture
  static constexpr float kGateAhead = 6.0f; // world units before the first gate: its "gate" picture
  static constexpr int kPaintFrames = 45;   // frames into the paint area
  static constexpr int kFinishFrames = 40;  // frames into the finish run

  // The moment reached in this frame, if one is new: "start", "gate", "paint", "finish", "end".
  std::optional<std::string> afterFrame(engine::World& world);
  // Levels seen so far (1 in the first).
  int level() const { return level_; }

 private:
  engine::Handle<PlayerController> player_;  // a new player object: a new level (or a retry)
  int level_ = 0;
  int stateFrames_ = 0;
  int lastState_ = -1;
  std::set<std::string> taken_;
};

}  // namespace app
