#pragma once
// An input source that passes on what another one gives (nothing: an idle pointer) and keeps every
// frame in an InputTrace, so the run can be saved and replayed.
#include "app/record/input_trace.h"
#include "platform/core/input.h"

namespace app {

class TraceRecorder : public engine::InputSource {
 public:
  TraceRecorder(engine::InputSource* inner, InputTrace& trace) : inner_(inner), trace_(trace) {}

  engine::PointerFrame poll() override {
    const engine::PointerFrame frame = inner_ ? inner_->poll() : engine::PointerFrame{};
    trace_.frames.push_back(frame);
    return frame;
  }

 private:
  engine::InputSource* inner_;  // not owned; outlives the recorder
  InputTrace& trace_;
};

}  // namespace app
