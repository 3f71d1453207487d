// The native transport against a tiny HTTP server of the test's own on 127.0.0.1: the answer comes
// back through the queue with its status, a refused connection comes back as no answer, and a
// transport destroyed while an exchange waits on a silent server stops at once.
#ifndef __EMSCRIPTEN__
#include "platform/curl/curl_transport.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

// Listens on a free port of 127.0.0.1; serve() answers one request with `answer` (or, with an
// empty one, reads it and keeps silent until the client goes).
class TinyServer {
 public:
  TinyServer() {
    fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address);
    ::listen(fd_, 4);
    socklen_t size = sizeof address;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size);
    port_ = ntohs(address.sin_port);
  }
  ~TinyServer() {
    if (thread_.joinable()) thread_.join();
    ::close(fd_);
  }
  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/events"; }
  int port() const { return port_; }
  void serve(std::string answer) {
    thread_ = std::thread([this, answer] {
      const int client = ::accept(fd_, nullptr, nullptr);
      if (client < 0) return;
      std::string got;
      char buffer[4096];
      // Until the body is in: the test's bodies are small and end with a line break.
      while (got.find("\r\n\r\n") == std::string::npos || got.back() != '\n') {
        const ssize_t n = ::read(client, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, static_cast<std::size_t>(n));
      }
      request_ = got;
      arrived_ = true;
      if (!answer.empty()) {
        ::write(client, answer.data(), answer.size());
      } else {
        while (::read(client, buffer, sizeof buffer) > 0) {
        }
      }
      ::close(client);
    });
  }
  std::string request() {
    if (thread_.joinable()) thread_.join();
    return request_;
  }
  // Waits (up to 10 s) until a whole request came in, without waiting for the exchange's end.
  bool arrived() {
    for (int i = 0; i < 1000 && !arrived_; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return arrived_;
  }

 private:
  int fd_ = -1;
  int port_ = 0;
  std::thread thread_;
  std::string request_;
  std::atomic<bool> arrived_{false};
};

std::vector<engine::HttpResult> waitForResults(engine::CurlTransport& transport) {
  for (int i = 0; i < 1000; ++i) {
    std::vector<engine::HttpResult> results = transport.takeResults();
    if (!results.empty()) return results;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return {};
}

TEST(CurlTransport, PostsTheBodyAndHandsTheAnswerBackThroughTheQueue) {
  TinyServer server;
  server.serve("HTTP/1.1 503 Service Unavailable\r\nContent-Length: 12\r\nConnection: close\r\n\r\ntry later\nx\n");
  engine::CurlTransport transport;
  engine::HttpRequest request;
  request.url = server.url();
  request.body = "{\"event\":\"level_started\"}\n";
  request.headers = {{"Content-Type", "application/x-ndjson"}};
  const std::uint64_t id = transport.post(request);
  const std::vector<engine::HttpResult> results = waitForResults(transport);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].id, id);
  EXPECT_EQ(results[0].status, 503);
  EXPECT_EQ(results[0].body, "try later\nx\n");
  const std::string sent = server.request();
  EXPECT_EQ(sent.rfind("POST /events HTTP/1.1\r\n", 0), 0u) << sent;
  EXPECT_NE(sent.find("Content-Type: application/x-ndjson\r\n"), std::string::npos) << sent;
  EXPECT_EQ(sent.substr(sent.size() - request.body.size()), request.body);
}

TEST(CurlTransport, NoServerIsNoAnswerWithTheReason) {
  int port = 0;
  { port = TinyServer().port(); }  // a port that was free a moment ago, closed now
  engine::CurlTransport transport;
  engine::HttpRequest request;
  request.url = "http://127.0.0.1:" + std::to_string(port) + "/events";
  request.body = "x\n";
  transport.post(request);
  const std::vector<engine::HttpResult> results = waitForResults(transport);
  ASSERT_EQ(results.size(), 1u);
  EXPECT_EQ(results[0].status, 0);
  EXPECT_FALSE(results[0].error.empty());
  EXPECT_FALSE(results[0].ok());
}

TEST(CurlTransport, StoppingCutsOffAnExchangeThatWaits) {
  TinyServer server;
  server.serve("");  // never answers
  const auto start = std::chrono::steady_clock::now();
  {
    engine::CurlTransport transport;
    engine::HttpRequest request;
    request.url = server.url();
    request.body = "x\n";
    request.timeoutMilliseconds = 60000;
    transport.post(request);
    ASSERT_TRUE(server.arrived());  // the exchange now waits for an answer that never comes
  }
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "cut off, not left to its 60 s time-out";
}

}  // namespace
#endif
