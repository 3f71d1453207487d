#pragma once
// An input source for headless runs and tests: the pointer state of each frame comes from a list
// of frames or from a function of the frame number. Frame numbers count polls from 1, as
// World::frameCount() does while a frame runs.
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

#include "platform/core/input.h"

namespace engine {

class ScriptedInput : public InputSource {
 public:
  using FrameFn = std::function<PointerFrame(std::uint64_t frameNumber)>;

  ScriptedInput() = default;
  // frames[n - 1] is frame n; frames past the end are an idle pointer.
  explicit ScriptedInput(std::vector<PointerFrame> frames) : frames_(std::move(frames)) {}
  explicit ScriptedInput(FrameFn fn) : fn_(std::move(fn)) {}

  PointerFrame poll() override;

  // Replaces the frames not read yet: frames[0] is the next frame polled, and so on.
  void playNext(std::vector<PointerFrame> frames);

  // The frame number of the last poll (0 before the first).
  std::uint64_t frameNumber() const { return polled_; }

  // A press at `position` in frame `frameNumber` and the release in the next one: idle frames
  // before it. `touchCount` 0 is a mouse; 1 or more a finger with id `fingerId`.
  static std::vector<PointerFrame> tapAt(std::uint64_t frameNumber, Vec2 position, int touchCount = 0,
                                         int fingerId = 0);

 private:
  std::vector<PointerFrame> frames_;
  FrameFn fn_;
  std::uint64_t polled_ = 0;
  std::uint64_t base_ = 0;  // polls made before frames_[0]
};

}  // namespace engine
