#include "platform/web/fetch_transport.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

namespace engine::web {
namespace {

// Answers wait in Module.sdHttp.done as {id, status, error, body}; "online" sets Module.sdHttp.online.
EM_JS(void, sd_fetch_setup, (), {
  if (Module['sdHttp']) return;
  var http = Module['sdHttp'] = {done: [], online: false};
  if (typeof window === 'object') window.addEventListener('online', function() { http.online = true; });
});

EM_JS(void, sd_fetch_start, (double id, const char* urlText, const char* methodText, const char* bodyText,
                             const char* headersText, int timeout, int keep), {
  var http = Module['sdHttp'];
  var url = UTF8ToString(urlText), method = UTF8ToString(methodText), body = UTF8ToString(bodyText);
  var headers = JSON.parse(UTF8ToString(headersText));
  function done(status, error, text) { http.done.push({id: id, status: status, error: error, body: (text || '').slice(0, keep)}); }
  var hidden = typeof document === 'object' && document.visibilityState === 'hidden';
  if (method === 'POST' && hidden && typeof navigator === 'object' && navigator.sendBeacon) {
    var type = headers['Content-Type'] || 'text/plain';
    var queued = false;
    try { queued = navigator.sendBeacon(url, new Blob([body], {type: type})); } catch (e) {}
    done(0, queued ? 'sent by beacon as the page hid, so no answer came' : 'the browser refused the beacon', '');
    return;
  }
  if (typeof fetch !== 'function') {
    done(0, 'this runtime has no fetch', '');
    return;
  }
  var controller = typeof AbortController === 'function' ? new AbortController() : null;
  var timedOut = false;
  var timer = setTimeout(function() { timedOut = true; if (controller) controller.abort(); }, timeout);
  var options = {method: method, headers: headers, cache: 'no-store', signal: controller ? controller.signal : undefined};
  if (method !== 'GET') {
    options.body = body;
    options.keepalive = body.length < 60000;  // the browser's budget for keepalive bodies is 64 KiB
  }
  fetch(url, options).then(function(response) {
    return response.text().then(function(text) { clearTimeout(timer); done(response.status, '', text); });
  }).catch(function(e) {
    clearTimeout(timer);
    var offline = typeof navigator === 'object' && navigator.onLine === false;
    done(0, timedOut ? 'no answer within ' + timeout / 1000 + ' s' : offline ? 'the browser is offline' : String(e && e.message || e), '');
  });
});

EM_JS(int, sd_fetch_ready, (), { return Module['sdHttp'].done.length; });

// The first waiting answer's id, with its status and the byte sizes of its texts.
EM_JS(double, sd_fetch_peek, (int* status, int* errorBytes, int* bodyBytes), {
  var r = Module['sdHttp'].done[0];
  HEAP32[status >> 2] = r.status;
  HEAP32[errorBytes >> 2] = lengthBytesUTF8(r.error);
  HEAP32[bodyBytes >> 2] = lengthBytesUTF8(r.body);
  return r.id;
});

EM_JS(void, sd_fetch_take, (char* error, int errorSize, char* body, int bodySize), {
  var r = Module['sdHttp'].done.shift();
  stringToUTF8(r.error, error, errorSize);
  stringToUTF8(r.body, body, bodySize);
});

EM_JS(int, sd_fetch_back_online, (), {
  var http = Module['sdHttp'];
  var was = http.online;
  http.online = false;
  return was ? 1 : 0;
});

}  // namespace

FetchTransport::FetchTransport() { sd_fetch_setup(); }

std::uint64_t FetchTransport::post(HttpRequest request) {
  request.id = ++lastId_;
  nlohmann::json headers = nlohmann::json::object();
  for (const auto& [name, value] : request.headers) headers[name] = value;
  const std::string headerText = headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  sd_fetch_start(static_cast<double>(request.id), request.url.c_str(), request.method.c_str(), request.body.c_str(),
                 headerText.c_str(), request.timeoutMilliseconds, static_cast<int>(request.keptBodyBytes));
  return request.id;
}

std::vector<HttpResult> FetchTransport::takeResults() {
  std::vector<HttpResult> results;
  while (sd_fetch_ready() > 0) {
    HttpResult result;
    int errorBytes = 0, bodyBytes = 0;
    result.id = static_cast<std::uint64_t>(sd_fetch_peek(&result.status, &errorBytes, &bodyBytes));
    std::string error(static_cast<std::size_t>(errorBytes) + 1, '\0');
    std::string body(static_cast<std::size_t>(bodyBytes) + 1, '\0');
    sd_fetch_take(error.data(), errorBytes + 1, body.data(), bodyBytes + 1);
    error.resize(static_cast<std::size_t>(errorBytes));
    body.resize(static_cast<std::size_t>(bodyBytes));
    result.error = std::move(error);
    result.body = std::move(body);
    results.push_back(std::move(result));
  }
  return results;
}

bool FetchTransport::backOnline() { return sd_fetch_back_online() != 0; }

}  // namespace engine::web
