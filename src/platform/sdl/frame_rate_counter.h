#pragma once
// The frame rate the diagnostics overlay shows: frames counted over windows of half a second of
// real time, so the number is steady enough to read and still follows a change within a second.
namespace engine {

class FrameRateCounter {
 public:
  static constexpr double kWindowSeconds = 0.5;

  // One drawn frame that took `seconds` of real time (negative values count as 0).
  void addFrame(double seconds);
  // Frames per second over the last full window; before the first one, over what was counted.
  double framesPerSecond() const;
  // Milliseconds per frame behind framesPerSecond() (0 with no frame counted).
  double frameMilliseconds() const;

 private:
  int frames_ = 0;          // in the window being counted
  double seconds_ = 0;      // real time of those frames
  double lastRate_ = -1;    // of the last full window; -1 before the first
};

}  // namespace engine
