/*
 * Carries HTTP requests through the page's JavaScript and collects the answers by polling. post()
 * numbers a request and hands it to sd_fetch_start, whose callbacks later push an answer onto this
 * transport's list. takeResults() drains that list with sd_fetch_ready, sd_fetch_peek and
 * sd_fetch_take, in that order, since the buffers must be sized before the texts are copied. The
 * queue number from sd_fetch_setup ties the C++ object to its list and its online flag.
 */
#include "platform/web/fetch_transport.h"

#include <emscripten.h>

#include <nlohmann/json.hpp>

#include <string>
#include <utility>

namespace engine::web {
namespace {

// Each transport's answers wait in its own list, Module.sdHttp.done[queue], as {id, status, error,
// body}; the "online" event sets each transport's flag. Returns the new transport's queue.
EM_JS(int, sd_fetch_setup, (), {
  var http = Module['sdHttp'];
  if (!http) {
    // Created by the first transport and shared by later ones, so the online listener is added
    // once. Queue numbers are positions in these arrays; a dropped transport leaves its slot
    // behind, which keeps the other numbers valid.
    http = Module['sdHttp'] = {done: [], online: []};
    if (typeof window === 'object') window.addEventListener('online', function() { http.online.fill(true); });
  }
  http.done.push([]);
  http.online.push(false);
  return http.done.length - 1;
});

EM_JS(void, sd_fetch_start, (int queue, double id, const char* urlText, const char* methodText, const char* bodyText,
                             const char* headersText, int timeout, int keep), {
  var http = Module['sdHttp'];
  var url = UTF8ToString(urlText), method = UTF8ToString(methodText), body = UTF8ToString(bodyText);
  var headers = JSON.parse(UTF8ToString(headersText));
  function done(status, error, text) {
    // The cut counts UTF-16 units, while sd_fetch_peek measures the kept text in UTF-8 bytes:
    // "ééé" is 3 here and 6 there.
    if (http.done[queue]) http.done[queue].push({id: id, status: status, error: error, body: (text || '').slice(0, keep)});
  }
  var hidden = typeof document === 'object' && document.visibilityState === 'hidden';
  if (method === 'POST' && hidden && typeof navigator === 'object' && navigator.sendBeacon) {
    // A beacon takes no header list: the Blob's type sets Content-Type, and the other headers are
    // not sent.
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
    // fetch resolves for HTTP errors too, so a 404 or 500 arrives here with its status and an
    // empty error. The timer is cleared after the body is read, so the timeout covers the download
    // as well.
    return response.text().then(function(text) { clearTimeout(timer); done(response.status, '', text); });
  }).catch(function(e) {
    clearTimeout(timer);
    var offline = typeof navigator === 'object' && navigator.onLine === false;
    // The timeout is tested first because abort() also lands in this catch, with a less telling
    // message. A timeout of 5000 reads "no answer within 5 s".
    done(0, timedOut ? 'no answer within ' + timeout / 1000 + ' s' : offline ? 'the browser is offline' : String(e && e.message || e), '');
  });
});

// A transport that goes: answers still on their way are dropped when they come.
EM_JS(void, sd_fetch_drop, (int queue), { Module['sdHttp'].done[queue] = null; });

EM_JS(int, sd_fetch_ready, (int queue), { return Module['sdHttp'].done[queue].length; });

// The first waiting answer's id, with its status and the byte sizes of its texts.
EM_JS(double, sd_fetch_peek, (int queue, int* status, int* errorBytes, int* bodyBytes), {
  var r = Module['sdHttp'].done[queue][0];
  HEAP32[status >> 2] = r.status;
  HEAP32[errorBytes >> 2] = lengthBytesUTF8(r.error);
  HEAP32[bodyBytes >> 2] = lengthBytesUTF8(r.body);
  return r.id;
});

EM_JS(void, sd_fetch_take, (int queue, char* error, int errorSize, char* body, int bodySize), {
  var r = Module['sdHttp'].done[queue].shift();
  stringToUTF8(r.error, error, errorSize);
  stringToUTF8(r.body, body, bodySize);
});

// Reading clears the flag, so several online events between two calls are reported as one.
EM_JS(int, sd_fetch_back_online, (int queue), {
  var http = Module['sdHttp'];
  var was = http.online[queue];
  http.online[queue] = false;
  return was ? 1 : 0;
});

}  // namespace

FetchTransport::FetchTransport() : queue_(sd_fetch_setup()) {}

FetchTransport::~FetchTransport() { sd_fetch_drop(queue_); }

std::uint64_t FetchTransport::post(HttpRequest request) {
  request.id = ++lastId_;
  nlohmann::json headers = nlohmann::json::object();
  for (const auto& [name, value] : request.headers) headers[name] = value;
  // Invalid UTF-8 in a header is replaced, where dump's default would throw.
  const std::string headerText = headers.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  // The c_str pointers need to last for this call alone, since sd_fetch_start copies the texts
  // into JavaScript strings before it returns. The id crosses as a double, exact up to 2^53.
  sd_fetch_start(queue_, static_cast<double>(request.id), request.url.c_str(), request.method.c_str(), request.body.c_str(),
                 headerText.c_str(), request.timeoutMilliseconds, static_cast<int>(request.keptBodyBytes));
  return request.id;
}

std::vector<HttpResult> FetchTransport::takeResults() {
  std::vector<HttpResult> results;
  while (sd_fetch_ready(queue_) > 0) {
    HttpResult result;
    int errorBytes = 0, bodyBytes = 0;
    result.id = static_cast<std::uint64_t>(sd_fetch_peek(queue_, &result.status, &errorBytes, &bodyBytes));
    // The extra byte holds the terminator that stringToUTF8 writes: a 5-byte error gets 6 bytes,
    // and the resize below cuts it back to 5.
    std::string error(static_cast<std::size_t>(errorBytes) + 1, '\0');
    std::string body(static_cast<std::size_t>(bodyBytes) + 1, '\0');
    sd_fetch_take(queue_, error.data(), errorBytes + 1, body.data(), bodyBytes + 1);
    error.resize(static_cast<std::size_t>(errorBytes));
    body.resize(static_cast<std::size_t>(bodyBytes));
    result.error = std::move(error);
    result.body = std::move(body);
    results.push_back(std::move(result));
  }
  return results;
}

bool FetchTransport::backOnline() { return sd_fetch_back_online(queue_) != 0; }

}  // namespace engine::web
