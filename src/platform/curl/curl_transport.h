#pragma once
// The native HTTP transport: libcurl on a worker thread of its own. post() queues a request and
// returns; the worker sends the requests one after another (reusing the connection) and pushes
// each result into a queue that takeResults() drains on the frame. The worker sees only the
// requests, never game state. Only http and https, no redirects followed.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/services/http_result_queue.h"
#include "platform/services/http_transport.h"

namespace engine {

class CurlTransport : public HttpTransport {
 public:
  CurlTransport();  // starts the worker
  // Stops the worker: an exchange in progress is cut off (within libcurl's progress interval,
  // about a second at most) and the requests not yet sent are dropped.
  ~CurlTransport() override;
  CurlTransport(const CurlTransport&) = delete;
  CurlTransport& operator=(const CurlTransport&) = delete;

  std::uint64_t post(HttpRequest request) override;
  std::vector<HttpResult> takeResults() override { return results_.take(); }

 private:
  void work();
  HttpResult exchange(void* curl, const HttpRequest& request);

  std::mutex mutex_;
  std::condition_variable wake_;
  std::deque<HttpRequest> requests_;
  std::atomic<bool> stopping_{false};
  std::uint64_t lastId_ = 0;
  HttpResultQueue results_;
  std::thread worker_;
};

}  // namespace engine
