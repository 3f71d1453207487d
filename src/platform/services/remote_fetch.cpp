#include "platform/services/remote_fetch.h"

#include <utility>

namespace engine {

RemoteFetch::RemoteFetch(std::string url, std::unique_ptr<HttpTransport> transport)
    : url_(std::move(url)), transport_(std::move(transport)) {
  HttpRequest request;
  request.url = url_;
  request.method = "GET";
  request.timeoutMilliseconds = kTimeoutMilliseconds;
  // One byte past the limit, so an answer that is too large is seen to be.
  request.keptBodyBytes = RemoteValues::kFileLimit + 1;
  id_ = transport_->post(std::move(request));
}

bool RemoteFetch::poll(RemoteValues& values) {
  if (!transport_) return true;
  for (const HttpResult& result : transport_->takeResults()) {
    if (result.id != id_) continue;
    values.receive(url_, result.status, result.body, result.error);
    transport_.reset();
    return true;
  }
  return false;
}

}  // namespace engine
