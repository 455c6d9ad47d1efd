#pragma once

#include <atomic>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zizuvu::test {

// A request the stub took.
struct StubRequest {
  std::string method;
  std::string target;
  std::string headers;  // the header lines as they came, lower-cased
  std::string body;
};

// A tiny HTTP server on 127.0.0.1, on a port the system picks, answering
// each request with what `answer` makes of it (the whole response, status
// line and headers included), or never answering when it gives "". One
// request per connection; it ends with the test.
class HttpStub {
 public:
  using Answer = std::function<std::string(const StubRequest&)>;

  explicit HttpStub(Answer answer);
  ~HttpStub();
  HttpStub(const HttpStub&) = delete;
  HttpStub& operator=(const HttpStub&) = delete;

  int Port() const { return port_; }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_); }
  std::vector<StubRequest> Requests() const;

 private:
  void Serve();
  void Take(int connection);

  Answer answer_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<StubRequest> requests_;
  std::vector<int> silent_;  // connections left unanswered, closed at the end
  std::thread thread_;
};

// An HTTP response with a JSON body and any `extraHeaders` ("Name: value\r\n").
std::string JsonResponse(int status, const std::string& json, const std::string& extraHeaders = "");

}  // namespace zizuvu::test
