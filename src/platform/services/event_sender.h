#pragma once
// Sends the events of the data folder to the analytics endpoint, on the frame: each update()
// takes the transport's answers and, when nothing is in flight and a batch is due, posts the next
// lines past the cursor (see event_backlog.h) as one body of JSON lines. An answer 2xx moves the
// cursor past the batch; anything else (no answer, a time-out, an error status) keeps it and
// tries the same lines again after a wait that doubles from kFirstRetry up to kRetryCap, for as
// long as the game runs: nothing is dropped for a server that is down or answers 500. A server
// that refuses a batch gets the next try in halves (down to one line), in case the size is what
// it refused. Only whole lines that parse as JSON objects are sent (see event_backlog.h), so a
// line the store could not take never stops the ones after it. Nothing here blocks: the
// transport does the waiting.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/services/event_backlog.h"
#include "platform/services/event_cursor.h"
#include "platform/services/http_transport.h"

namespace engine {

class EventSender {
 public:
  struct Limits {
    std::size_t batchLines = 500;
    std::size_t batchBytes = 256 * 1024;
    std::int64_t spacing = 1000;           // ms between two batches, so events go together
    std::int64_t firstRetry = 1000;        // ms after the first failure
    std::int64_t retryCap = 5 * 60 * 1000; // ms: the longest wait between two tries
    int timeout = 15000;                   // ms for one exchange
  };
  using Clock = std::function<std::int64_t()>;  // steady milliseconds

  EventSender(std::filesystem::path folder, std::string install, std::string url, std::unique_ptr<HttpTransport> transport,
              Clock clock, Limits limits);

  // New lines were written: look for them at the next batch.
  void eventAdded() { pending_ = true; }
  void update();
  // At the end of a run: the next batch goes now rather than after the spacing (a retry wait holds).
  void hurry();

  // Whether a batch is in flight, or lines may be waiting.
  bool busy() const { return inFlight_ != 0 || pending_; }
  std::int64_t nextTryAt() const { return nextTryAt_; }
  int failuresInARow() const { return failures_; }
  std::uint64_t linesSent() const { return linesSent_; }
  // Why the last try failed; empty after a success.
  const std::string& lastProblem() const { return lastProblem_; }

 private:
  void answered(const HttpResult& result);
  void failed(std::string problem);

  std::string install_;
  std::string url_;
  std::unique_ptr<HttpTransport> transport_;
  Clock clock_;
  Limits limits_;
  EventBacklog backlog_;
  EventCursor cursor_;
  bool pending_ = true;  // the files may hold unsent lines from an earlier run
  std::uint64_t inFlight_ = 0;
  EventId batchLast_;
  std::size_t batchSize_ = 0;   // lines in the batch in flight
  std::size_t batchLines_;      // the most lines the next batch takes
  std::int64_t nextTryAt_ = 0;
  int failures_ = 0;
  std::uint64_t linesSent_ = 0;
  std::string lastProblem_;
  bool cursorWarned_ = false;
};

}  // namespace engine
