#pragma once
// The page's HTTP transport (web build only): each request is a fetch() that the browser carries
// while the frames go on; its answer waits in the page until takeResults() copies it in, on the
// frame. A POST small enough for the browser's keepalive budget is sent with keepalive, so it
// finishes even if the page goes away meanwhile. While the page is hidden a POST goes by
// navigator.sendBeacon instead, which outlives the page but brings no answer: it counts as
// unanswered, so the sender tries the same lines again later and the store drops the repeat by
// its id. The browser's "online" event is told once through backOnline().
#include <cstdint>
#include <vector>

#include "platform/services/http_transport.h"

namespace engine::web {

class FetchTransport : public HttpTransport {
 public:
  FetchTransport();
  ~FetchTransport() override;
  FetchTransport(const FetchTransport&) = delete;
  FetchTransport& operator=(const FetchTransport&) = delete;
  std::uint64_t post(HttpRequest request) override;
  std::vector<HttpResult> takeResults() override;
  bool backOnline() override;

 private:
  int queue_;  // where the page keeps this transport's answers (the page lives as long as the program)
  std::uint64_t lastId_ = 0;
};

}  // namespace engine::web
