#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>

#include "host/server/Hall.h"

namespace zizuvu {

struct HttpLimits {
  // To read a whole request, its headers and its body, from its first byte
  // or from the end of the reply before it; a connection idle as long is
  // closed too.
  std::chrono::seconds requestTime{10};
  std::chrono::seconds replyTime{30};  // to send a reply
  std::size_t headerBytes = 8192;
  std::size_t bodyBytes = std::size_t{1} << 20;
  std::size_t mostConnections = 4096;
};

class HttpSession;

// HTTP/1.1 with keep-alive on the io_context, every request answered by the
// hall. Each connection has a deadline for each request: a client that sends
// slowly is cut off, and holds nothing else up.
class HttpServer {
 public:
  // Listens at `endpoint` at once; throws boost::system::system_error when it
  // cannot.
  HttpServer(boost::asio::io_context& context, const boost::asio::ip::tcp::endpoint& endpoint,
             Hall& hall, const HttpLimits& limits = {});
  ~HttpServer();

  boost::asio::ip::tcp::endpoint LocalEndpoint() const;

  // Accepts nothing more, closes the connections waiting for a request and
  // lets each request already read be answered.
  void Stop();

 private:
  friend class HttpSession;
  void Accept();

  boost::asio::io_context& context_;
  boost::asio::ip::tcp::acceptor acceptor_;
  Hall& hall_;
  HttpLimits limits_;
  std::atomic<bool> stopping_{false};
  std::atomic<std::size_t> connections_{0};
  std::mutex sessionsMutex_;
  std::list<std::weak_ptr<HttpSession>> sessions_;
};

}  // namespace zizuvu
