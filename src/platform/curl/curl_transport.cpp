#include "platform/curl/curl_transport.h"

#include <curl/curl.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

namespace engine {

namespace {

std::once_flag globalInit;

struct Exchange {
  std::string body;
  const std::atomic<bool>* stopping;
};

size_t keepBody(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t bytes = size * count;
  const size_t room = HttpResult::kKeptBodyBytes - std::min(exchange->body.size(), HttpResult::kKeptBodyBytes);
  exchange->body.append(data, std::min(bytes, room));
  return bytes;
}

// A nonzero answer makes libcurl give the exchange up: how a stopping transport cuts it off.
int checkStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Exchange*>(user)->stopping->load() ? 1 : 0;
}

}  // namespace

CurlTransport::CurlTransport() {
  // Not thread-safe in libcurl: done once, on the thread that makes the first transport.
  std::call_once(globalInit, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  worker_ = std::thread([this] { work(); });
}

CurlTransport::~CurlTransport() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  worker_.join();
}

std::uint64_t CurlTransport::post(HttpRequest request) {
  std::uint64_t id = 0;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    id = request.id = ++lastId_;
    requests_.push_back(std::move(request));
  }
  wake_.notify_one();
  return id;
}

void CurlTransport::work() {
  CURL* curl = curl_easy_init();
  while (true) {
    HttpRequest request;
    {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
      if (stopping_) break;
      request = std::move(requests_.front());
      requests_.pop_front();
    }
    HttpResult result;
    if (curl) {
      result = exchange(curl, request);
    } else {
      result.id = request.id;
      result.error = "libcurl could not start";
    }
    results_.push(std::move(result));
  }
  if (curl) curl_easy_cleanup(curl);
}

HttpResult CurlTransport::exchange(void* handle, const HttpRequest& request) {
  CURL* curl = static_cast<CURL*>(handle);
  curl_easy_reset(curl);
  Exchange exchange{{}, &stopping_};
  char error[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_POST, 1L);
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMilliseconds));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(request.timeoutMilliseconds, 5000)));
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM for time-outs: this is not the main thread
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, keepBody);
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &exchange);
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, checkStop);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, error);
  const CURLcode code = curl_easy_perform(curl);
  curl_slist_free_all(headers);

  HttpResult result;
  result.id = request.id;
  if (code != CURLE_OK) {
    result.error = *error ? error : curl_easy_strerror(code);
    return result;
  }
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  result.status = static_cast<int>(status);
  result.body = std::move(exchange.body);
  return result;
}

}  // namespace engine
