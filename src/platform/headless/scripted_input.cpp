/*
 * Counts every poll and answers it from the function if one is set, otherwise from the list.
 */
#include "platform/headless/scripted_input.h"

namespace engine {

PointerFrame ScriptedInput::poll() {
  ++polled_;
  if (fn_) return fn_(polled_);
  const std::uint64_t index = polled_ - base_ - 1;
  if (index < frames_.size()) return frames_[index];
  return PointerFrame{};
}

void ScriptedInput::playNext(std::vector<PointerFrame> frames) {
  // A function left in place would hide the new list.
  fn_ = nullptr;
  frames_ = std::move(frames);
  // After 10 polls base_ is 10, so poll 11 reads index 0.
  base_ = polled_;
}

std::vector<PointerFrame> ScriptedInput::tapAt(std::uint64_t frameNumber, Vec2 position, int touchCount, int fingerId) {
  // Frame 3 gets two idle frames first; 0 acts like 1.
  std::vector<PointerFrame> frames(frameNumber > 0 ? frameNumber - 1 : 0);
  PointerFrame press;
  press.down = true;
  press.held = true;
  press.position = position;
  press.touchCount = touchCount;
  press.fingerId = fingerId;
  frames.push_back(press);
  PointerFrame release;
  release.up = true;
  release.position = position;
  release.touchCount = touchCount;
  release.fingerId = fingerId;
  frames.push_back(release);
  return frames;
}

}  // namespace engine
