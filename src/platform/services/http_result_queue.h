#pragma once
// Where a transport's answers wait for the frame: pushed from a worker thread (or a browser's
// callback), drained by the frame. Only the results cross; the lock is held for a move.
#include <mutex>
#include <utility>
#include <vector>

#include "platform/services/http_transport.h"

namespace engine {

class HttpResultQueue {
 public:
  void push(HttpResult result) {
    std::lock_guard<std::mutex> lock(mutex_);
    results_.push_back(std::move(result));
  }
  std::vector<HttpResult> take() {
    std::lock_guard<std::mutex> lock(mutex_);
    return std::exchange(results_, {});
  }

 private:
  std::mutex mutex_;
  std::vector<HttpResult> results_;
};

}  // namespace engine
