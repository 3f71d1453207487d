#pragma once
// The seam between the game's senders and a network. A sender on the frame posts requests and
// polls for their results; the transport does the waiting elsewhere, so a frame never waits on
// the network and nothing but the frame touches game state.
//
// Natively CurlTransport sits behind it (libcurl on a worker thread). A web build plugs in a
// transport whose post() starts a `fetch(url, {method: "POST", body, keepalive: true})` through
// EM_JS and whose promise callbacks push the answer into an HttpResultQueue (they run between
// frames, on the page's one thread); takeResults() drains that queue as here.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace engine {

struct HttpRequest {
  std::uint64_t id = 0;  // given by post()
  std::string url;
  std::string body;  // sent as a POST
  std::vector<std::pair<std::string, std::string>> headers;
  int timeoutMilliseconds = 15000;  // the whole exchange, connection included
};

struct HttpResult {
  std::uint64_t id = 0;  // the request's
  int status = 0;        // the HTTP status; 0 when no answer came (no connection, time-out)
  std::string error;     // why, when no answer came
  std::string body;      // the start of the answer (its first kKeptBodyBytes), for messages

  static constexpr std::size_t kKeptBodyBytes = 2048;
  bool ok() const { return status >= 200 && status < 300; }
};

class HttpTransport {
 public:
  virtual ~HttpTransport() = default;
  // Queues `request` and returns its id at once.
  virtual std::uint64_t post(HttpRequest request) = 0;
  // The results that arrived since the last call, in the order they arrived; never waits.
  virtual std::vector<HttpResult> takeResults() = 0;
};

}  // namespace engine
