/*
 * Swaps in a hook that copies log lines into a vector until destruction; nested captures must end
 * in reverse order.
 */
#include "platform/services/log_capture.h"

#include <utility>

namespace engine {

LogCapture::LogCapture() {
  // The hook holds `this`, so the object must not move.
  previous_ = log::setHook([this](log::Level level, std::string_view text) {
    lines_.push_back(Line{level, std::string(text)});
  });
}

LogCapture::~LogCapture() { log::setHook(std::move(previous_)); }

std::vector<std::string> LogCapture::texts(log::Level level) const {
  std::vector<std::string> out;
  for (const Line& line : lines_) {
    if (line.level == level) out.push_back(line.text);
  }
  return out;
}

}  // namespace engine
