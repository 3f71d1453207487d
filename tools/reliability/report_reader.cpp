/*
 * Splits the descriptor's bytes into numbered lines; an unfinished line waits in line_ for the
 * next pump().
 */
#include "tools/reliability/report_reader.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace reliability {

bool ReportReader::pump(int timeoutMs) {
  pollfd p{fd_, POLLIN, 0};
  // A timeout or failed poll also returns true, so true doesn't mean a line arrived.
  if (::poll(&p, 1, timeoutMs) <= 0) return true;
  char buffer[4096];
  const ssize_t got = ::read(fd_, buffer, sizeof buffer);
  if (got < 0) return errno == EINTR || errno == EAGAIN;
  if (got == 0) return false;
  for (ssize_t i = 0; i < got; ++i) {
    if (buffer[i] != '\n') {
      line_ += buffer[i];
      continue;
    }
    last_ = std::atol(line_.c_str());
    ++count_;
    line_.clear();
  }
  return true;
}

}  // namespace reliability
