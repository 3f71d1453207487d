/*
 * Replaces the whole pointer frame, including one set through setFrame.
 */
#include "platform/core/input.h"

namespace engine {

void Input::poll() { frame_ = source_ ? source_->poll() : PointerFrame{}; }

}  // namespace engine
