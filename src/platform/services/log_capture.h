#pragma once
// Collects log lines instead of printing them, for as long as it lives; restores the previous
// sink when it goes. Meant for tests that check what was reported.
#include <string>
#include <vector>

#include "platform/services/log.h"

namespace engine {

class LogCapture {
 public:
  struct Line {
    log::Level level = log::Level::Info;
    std::string text;
  };

  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<Line>& lines() const { return lines_; }
  // Lines of one level only, in order.
  std::vector<std::string> texts(log::Level level) const;
  void clear() { lines_.clear(); }

 private:
  std::vector<Line> lines_;
  log::Hook previous_;
};

}  // namespace engine
