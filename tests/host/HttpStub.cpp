/*
 * One background thread does all the socket work: it takes a loopback connection, reads one
 * request to its end, asks the answer function for the raw response and writes that back before it
 * accepts the next. Each complete request is also recorded under a mutex, because the test reads
 * the record from its own thread. The list of silent connections needs no lock, since the
 * destructor touches it only after joining that thread.
 */
#include "HttpStub.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

namespace zizuvu::test {

namespace {

// Counts head and body together, and is checked after each read.
constexpr std::size_t kMostRequestBytes = 4 * 1024 * 1024;

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char ch) { return static_cast<char>(std::tolower(ch)); });
  return text;
}

// The request on `connection`, read until its body is whole; false when the
// client went away or it took too long.
bool ReadRequest(int connection, StubRequest& request) {
  std::string data;
  char buffer[65536];
  std::size_t headEnd = std::string::npos;
  std::size_t length = 0;
  for (;;) {
    // The 4 is the blank line "\r\n\r\n" after the head: a head of 100 bytes with a content length
    // of 20 is whole at 124 bytes.
    if (headEnd != std::string::npos && data.size() >= headEnd + 4 + length) break;
    pollfd ready{connection, POLLIN, 0};
    if (poll(&ready, 1, 10'000) <= 0) return false;
    const ssize_t got = read(connection, buffer, sizeof buffer);
    if (got <= 0) return false;
    data.append(buffer, static_cast<std::size_t>(got));
    if (data.size() > kMostRequestBytes) return false;
    if (headEnd == std::string::npos && (headEnd = data.find("\r\n\r\n")) != std::string::npos) {
      request.headers = Lower(data.substr(0, headEnd));
      // The leading line break makes the name match only at the start of a line, not at the tail
      // of a longer header name. The pattern is 17 characters long, and stoul skips the space
      // after it and stops at the line's end. Without this header the length stays 0 and the body
      // is empty.
      const auto at = request.headers.find("\r\ncontent-length:");
      if (at != std::string::npos) length = std::stoul(request.headers.substr(at + 17));
    }
  }
  const std::string line = data.substr(0, data.find("\r\n"));
  request.method = line.substr(0, line.find(' '));
  const auto target = line.find(' ') + 1;
  request.target = line.substr(target, line.find(' ', target) - target);
  request.body = data.substr(headEnd + 4, length);
  return true;
}

}  // namespace

std::string JsonResponse(int status, const std::string& json, const std::string& extraHeaders) {
  return "HTTP/1.1 " + std::to_string(status) +
         " Stub\r\nContent-Type: application/json\r\nContent-Length: " +
         std::to_string(json.size()) + "\r\nConnection: close\r\n" + extraHeaders + "\r\n" + json;
}

HttpStub::HttpStub(Answer answer) : answer_(std::move(answer)) {
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t size = sizeof address;
  // On failure the port stays 0 and no thread starts, which the destructor allows for.
  if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
      listen(listener_, 16) != 0 ||
      getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
    return;
  }
  port_ = ntohs(address.sin_port);
  thread_ = std::thread([this] { Serve(); });
}

HttpStub::~HttpStub() {
  // The flag comes first so that the join can end, and the listener is closed last so that the
  // thread never polls a closed descriptor.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  for (const int connection : silent_)
    close(connection);
  if (listener_ >= 0) close(listener_);
}

std::vector<StubRequest> HttpStub::Requests() const {
  const std::lock_guard lock(mutex_);
  return requests_;
}

void HttpStub::Serve() {
  while (!stopping_) {
    pollfd ready{listener_, POLLIN, 0};
    // The timeout bounds how long an idle server takes to notice the stop flag.
    if (poll(&ready, 1, 50) <= 0) continue;
    const int connection = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (connection >= 0) Take(connection);
  }
}

void HttpStub::Take(int connection) {
  StubRequest request;
  if (!ReadRequest(connection, request)) {
    close(connection);
    return;
  }
  std::string response = answer_(request);
  {
    // Recorded before the response goes out, so a client that has its answer finds its request in
    // Requests(). The answer function has run by now without the lock, so it may call Requests()
    // itself.
    const std::lock_guard lock(mutex_);
    requests_.push_back(std::move(request));
  }
  if (response.empty()) {
    silent_.push_back(connection);
    return;
  }
  for (std::size_t sent = 0; sent < response.size();) {
    // send may take only part of the data, hence the loop. MSG_NOSIGNAL turns a client that hung
    // up into an error here instead of a SIGPIPE that would end the test program.
    const ssize_t wrote =
        send(connection, response.data() + sent, response.size() - sent, MSG_NOSIGNAL);
    if (wrote <= 0) break;
    sent += static_cast<std::size_t>(wrote);
  }
  close(connection);
}

}  // namespace zizuvu::test
