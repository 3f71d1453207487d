#include "platform/curl/curl_transport.h"

#include <curl/curl.h>
#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <string>
#include <utility>

namespace engine {

namespace {

// libcurl is opened the first time a transport starts, not linked: its library and the dozens it
// pulls in (TLS, Kerberos, LDAP, ...) cost a run about 15 MB of memory, and most runs send nothing.
// Without libcurl on the machine every request is answered with an error and events stay queued.
struct Curl {
  CURLcode (*globalInit)(long);
  CURL* (*easyInit)();
  void (*easyCleanup)(CURL*);
  void (*easyReset)(CURL*);
  CURLcode (*setopt)(CURL*, CURLoption, ...);
  CURLcode (*perform)(CURL*);
  CURLcode (*getinfo)(CURL*, CURLINFO, ...);
  const char* (*strerror)(CURLcode);
  curl_slist* (*slistAppend)(curl_slist*, const char*);
  void (*slistFreeAll)(curl_slist*);
};

template <class F>
bool bind(void* library, F& function, const char* name) {
  function = reinterpret_cast<F>(dlsym(library, name));
  return function != nullptr;
}

// The library's functions, or nullptr when it cannot be opened. Opened once, on the thread that
// makes the first transport (libcurl's global set-up is not thread-safe), and never closed.
const Curl* curlLibrary() {
  static const Curl* library = [] () -> const Curl* {
    void* handle = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
    if (!handle) return nullptr;
    static Curl curl{};
    const bool bound = bind(handle, curl.globalInit, "curl_global_init") && bind(handle, curl.easyInit, "curl_easy_init") &&
                       bind(handle, curl.easyCleanup, "curl_easy_cleanup") && bind(handle, curl.easyReset, "curl_easy_reset") &&
                       bind(handle, curl.setopt, "curl_easy_setopt") && bind(handle, curl.perform, "curl_easy_perform") &&
                       bind(handle, curl.getinfo, "curl_easy_getinfo") && bind(handle, curl.strerror, "curl_easy_strerror") &&
                       bind(handle, curl.slistAppend, "curl_slist_append") && bind(handle, curl.slistFreeAll, "curl_slist_free_all");
    if (!bound || curl.globalInit(CURL_GLOBAL_DEFAULT) != CURLE_OK) return nullptr;
    return &curl;
  }();
  return library;
}

struct Exchange {
  std::string body;
  const std::atomic<bool>* stopping;
  std::size_t keep;  // the bytes of the answer kept
};

size_t keepBody(char* data, size_t size, size_t count, void* user) {
  auto* exchange = static_cast<Exchange*>(user);
  const size_t bytes = size * count;
  const size_t room = exchange->keep - std::min(exchange->body.size(), exchange->keep);
  exchange->body.append(data, std::min(bytes, room));
  return bytes;
}

// A nonzero answer makes libcurl give the exchange up: how a stopping transport cuts it off.
int checkStop(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<Exchange*>(user)->stopping->load() ? 1 : 0;
}

}  // namespace

CurlTransport::CurlTransport() {
  curlLibrary();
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
  const Curl* library = curlLibrary();
  CURL* curl = library ? library->easyInit() : nullptr;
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
      result.error = "libcurl could not start (libcurl.so.4 missing?)";
    }
    results_.push(std::move(result));
  }
  if (curl) library->easyCleanup(curl);
}

HttpResult CurlTransport::exchange(void* handle, const HttpRequest& request) {
  const Curl& lib = *curlLibrary();
  CURL* curl = static_cast<CURL*>(handle);
  lib.easyReset(curl);
  Exchange exchange{{}, &stopping_, request.keptBodyBytes};
  char error[CURL_ERROR_SIZE] = {};
  curl_slist* headers = nullptr;
  for (const auto& [name, value] : request.headers) headers = lib.slistAppend(headers, (name + ": " + value).c_str());
  lib.setopt(curl, CURLOPT_URL, request.url.c_str());
  lib.setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  if (request.method == "GET") {
    lib.setopt(curl, CURLOPT_HTTPGET, 1L);
  } else {
    lib.setopt(curl, CURLOPT_POST, 1L);
    lib.setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
    lib.setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  lib.setopt(curl, CURLOPT_HTTPHEADER, headers);
  lib.setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(request.timeoutMilliseconds));
  lib.setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(request.timeoutMilliseconds, 5000)));
  lib.setopt(curl, CURLOPT_NOSIGNAL, 1L);  // no SIGALRM for time-outs: this is not the main thread
  lib.setopt(curl, CURLOPT_WRITEFUNCTION, keepBody);
  lib.setopt(curl, CURLOPT_WRITEDATA, &exchange);
  lib.setopt(curl, CURLOPT_NOPROGRESS, 0L);
  lib.setopt(curl, CURLOPT_XFERINFOFUNCTION, checkStop);
  lib.setopt(curl, CURLOPT_XFERINFODATA, &exchange);
  lib.setopt(curl, CURLOPT_ERRORBUFFER, error);
  const CURLcode code = lib.perform(curl);
  lib.slistFreeAll(headers);

  HttpResult result;
  result.id = request.id;
  if (code != CURLE_OK) {
    result.error = *error ? error : lib.strerror(code);
    return result;
  }
  long status = 0;
  lib.getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  result.status = static_cast<int>(status);
  result.body = std::move(exchange.body);
  return result;
}

}  // namespace engine
