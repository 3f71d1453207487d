#pragma once
// The one fetch of the remote values a run makes at its start: a GET through a transport of its
// own, with a short time-out. The frame takes its answer (poll) and hands it to the values, which
// keep it for the next level start; the transport goes as soon as the answer is in. Until then
// nothing waits for it: the values held play on.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/services/http_transport.h"
#include "platform/services/remote_values.h"

namespace engine {

class RemoteFetch {
 public:
  static constexpr int kTimeoutMilliseconds = 3000;

  // Posts the GET at once.
  RemoteFetch(std::string url, std::unique_ptr<HttpTransport> transport);

  // Takes the answer if it has come and gives it to `values`; true once that is done.
  bool poll(RemoteValues& values);
  bool done() const { return !transport_; }
  const std::string& url() const { return url_; }

 private:
  std::string url_;
  std::unique_ptr<HttpTransport> transport_;
  std::uint64_t id_ = 0;
};

}  // namespace engine
