#pragma once
// The pointer frames of a trace as runs of equal frames, as the trace file writes them: memory
// grows with the runs a file holds, never with the frame counts it states. Frames are read in
// order (the replay) through a cursor that steps from run to run.
#include <cstdint>
#include <initializer_list>
#include <vector>

#include "platform/core/input.h"

namespace app {

class FrameRuns {
 public:
  struct Run {
    engine::PointerFrame frame;
    std::uint64_t count = 0;
    bool operator==(const Run&) const = default;
  };

  FrameRuns() = default;
  FrameRuns(std::initializer_list<engine::PointerFrame> frames);

  // Adds `count` copies of `frame` after the last frame (joined to the last run when equal).
  void append(const engine::PointerFrame& frame, std::uint64_t count = 1);
  void push_back(const engine::PointerFrame& frame) { append(frame); }

  std::uint64_t size() const { return total_; }
  bool empty() const { return total_ == 0; }
  const std::vector<Run>& runs() const { return runs_; }
  bool operator==(const FrameRuns&) const = default;

  // Frame n (1-based) for n = 1, 2, 3, ... in turn (a jump ahead works, a step back starts over);
  // an idle pointer past the end.
  class Cursor {
   public:
    explicit Cursor(const FrameRuns& frames) : frames_(&frames) {}
    engine::PointerFrame at(std::uint64_t n);

   private:
    const FrameRuns* frames_;
    std::size_t run_ = 0;
    std::uint64_t before_ = 0;  // frames in the runs before run_
  };

 private:
  std::vector<Run> runs_;
  std::uint64_t total_ = 0;
};

}  // namespace app
