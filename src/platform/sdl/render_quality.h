#pragma once
// How much of the picture a frame may afford, following the frame time: when a device cannot hold
// 60 frames a second the soft shadows go first, then the player's rim light. After a while at a
// lower step it tries the step above again, waiting twice as long each time that step is lost
// again. Pinned (tests, pictures, benchmarks, software GL) it stays at Full whatever the times.
namespace engine {

class RenderQuality {
 public:
  enum class Level { Low = 0, NoShadows = 1, Full = 2 };

  static constexpr double kBudget = 1.0 / 60 * 1.1;  // seconds: a frame slower than this missed 60 fps
  static constexpr int kWindow = 90;                 // frames judged together
  static constexpr double kMissedShare = 0.5;        // of a window's frames over budget: step down
  static constexpr double kRetrySeconds = 10;        // held at a lower step before trying the next up

  // One frame took `seconds` from the start of the last.
  void addFrame(double seconds);
  Level level() const { return pinned_ ? Level::Full : level_; }
  bool shadows() const { return level() == Level::Full; }
  bool rim() const { return level() != Level::Low; }
  void pin() { pinned_ = true; }
  bool pinned() const { return pinned_; }
  // "full", "no shadows" or "low".
  static const char* name(Level level);

 private:
  Level level_ = Level::Full;
  bool pinned_ = false;
  int frames_ = 0;
  int missed_ = 0;
  double heldSeconds_ = 0;  // at this step since the last change, holding 60
  double retrySeconds_ = kRetrySeconds;
  bool tried_ = false;  // the step was just raised on trial
};

}  // namespace engine
