#pragma once
// The kill loop's end of the child's stdout: the save numbers it reported, one per line. A partial
// line at the end (the child died inside write) is ignored: that save returned but was not yet
// reported, so nobody may rely on it.
#include <string>

namespace reliability {

class ReportReader {
 public:
  explicit ReportReader(int fd) : fd_(fd) {}

  // Reads what is there now, waiting up to `timeoutMs` (-1: until something comes) for it.
  // Returns false at end of file.
  bool pump(int timeoutMs);

  long last() const { return last_; }    // -1 before the first complete line
  long count() const { return count_; }  // complete lines read

 private:
  int fd_;
  std::string line_;
  long last_ = -1;
  long count_ = 0;
};

}  // namespace reliability
