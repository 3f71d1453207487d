/*
 * Merges equal neighbouring frames into runs on append, and reads them back by walking a cursor
 * across the runs.
 */
#include "app/frame_runs.h"

namespace app {

FrameRuns::FrameRuns(std::initializer_list<engine::PointerFrame> frames) {
  for (const engine::PointerFrame& frame : frames) append(frame);
}

void FrameRuns::append(const engine::PointerFrame& frame, std::uint64_t count) {
  if (count == 0) return;
  if (!runs_.empty() && runs_.back().frame == frame) {
    runs_.back().count += count;
  } else {
    runs_.push_back(Run{frame, count});
  }
  total_ += count;
}

engine::PointerFrame FrameRuns::Cursor::at(std::uint64_t n) {
  if (n == 0 || n > frames_->size()) return engine::PointerFrame{};
  if (n <= before_) {
    run_ = 0;
    before_ = 0;
  }
  // With runs of 3 and 2, frame 4 moves before_ to 3 and run_ to 1; the size check above keeps
  // run_ in range.
  const std::vector<Run>& runs = frames_->runs();
  while (n > before_ + runs[run_].count) before_ += runs[run_++].count;
  return runs[run_].frame;
}

}  // namespace app
