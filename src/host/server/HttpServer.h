#pragma once

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <cstddef>
#include <list>
#include <memory>
#include <mutex>

#include "host/hall/Hall.h"
#include "host/server/AddressQuota.h"
#include "host/server/TrustedProxies.h"

namespace zizuvu {

struct HttpLimits {
  // To read a request's headers, from its first byte or from the end of the
  // reply before it; a connection idle as long is closed too.
  std::chrono::seconds headerTime{10};
  // A body comes at this many bytes a second at least, on average over each
  // upload window: an honest upload over a slow line is read however long
  // it takes, a trickle is cut off.
  std::size_t uploadBytesPerSecond = 4096;
  std::chrono::seconds uploadWindow{10};
  std::chrono::seconds replyTime{30};  // to send a reply
  std::size_t headerBytes = 8192;
  std::size_t bodyBytes = std::size_t{1} << 20;
  std::size_t mostConnections = 4096;
  // Connections from one address block (AddressBlock), or requests at once
  // that trusted proxies forward for one.
  std::size_t connectionsPerAddress = 64;
  // Bytes of the bodies being read or answered at once, from everyone and
  // from one address block. With the budget full, an address holding less
  // has an upload of the one holding the most cut off for its body; a body
  // that fits neither way is answered 503. A chunked body is counted at the
  // body limit.
  std::size_t bodyBudget = std::size_t{64} << 20;
  std::size_t bodyBudgetPerAddress = std::size_t{8} << 20;
  TrustedProxies trustedProxies;
};

class HttpSession;

// HTTP/1.1 with keep-alive on the io_context, every request answered by the
// hall. Each connection has a deadline for each request's headers and a
// least pace for its body: a client that sends slowly is cut off, and holds
// nothing else up. Connections and bodies are bounded for all and for each
// client address, so that no client can take what the others need.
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
  void Admit(boost::asio::ip::tcp::socket socket);
  void MakeRoomFor(const std::string& block);

  boost::asio::io_context& context_;
  boost::asio::ip::tcp::acceptor acceptor_;
  Hall& hall_;
  HttpLimits limits_;
  std::atomic<bool> stopping_{false};
  AddressQuota connections_;
  AddressQuota forwarded_;  // requests being answered for a trusted proxy's clients
  AddressQuota bodies_;
  std::mutex sessionsMutex_;
  std::list<std::weak_ptr<HttpSession>> sessions_;
};

}  // namespace zizuvu
