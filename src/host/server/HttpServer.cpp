#include "host/server/HttpServer.h"

#include <boost/asio/strand.hpp>

#include <cstdint>
#include <string>

#include "host/server/AddressBlock.h"
#include "host/server/HttpSession.h"
#include "host/server/ServerLog.h"

namespace zizuvu {

namespace net = boost::asio;
using tcp = net::ip::tcp;

HttpServer::HttpServer(net::io_context& context, const tcp::endpoint& endpoint, Hall& hall,
                       const HttpLimits& limits)
    : context_(context),
      acceptor_(net::make_strand(context)),
      hall_(hall),
      limits_(limits),
      connections_(limits.mostConnections, limits.connectionsPerAddress),
      forwarded_(SIZE_MAX, limits.connectionsPerAddress),
      bodies_(limits.bodyBudget, limits.bodyBudgetPerAddress) {
  acceptor_.open(endpoint.protocol());
  acceptor_.set_option(net::socket_base::reuse_address(true));
  acceptor_.bind(endpoint);
  acceptor_.listen(net::socket_base::max_listen_connections);
  Accept();
}

HttpServer::~HttpServer() = default;

tcp::endpoint HttpServer::LocalEndpoint() const {
  return acceptor_.local_endpoint();
}

void HttpServer::Accept() {
  acceptor_.async_accept(net::make_strand(context_),
                         [this](boost::system::error_code error, tcp::socket socket) {
                           if (error == net::error::operation_aborted || stopping_) return;
                           // Listening on first: a session that fails to start takes
                           // only its own connection with it.
                           Accept();
                           if (!error) Admit(std::move(socket));
                         });
}

// Past the most connections, for all or from the new one's address, it is
// closed at once: the ones open go on being served. A trusted proxy's
// connections count toward the total alone; the requests it forwards are
// counted for their clients.
void HttpServer::Admit(tcp::socket socket) {
  boost::system::error_code error;
  const tcp::endpoint remote = socket.remote_endpoint(error);
  if (error) return;
  const net::ip::address peer = Unmapped(remote.address());
  const bool proxy = limits_.trustedProxies.Trusts(peer);
  AddressQuota::Hold hold = connections_.Take(proxy ? "" : AddressBlock(peer), 1);
  if (!hold) {
    const bool full = connections_.Held() >= connections_.Total();
    LogLine("refused a connection from " + peer.to_string() + ": " +
            std::to_string(full ? connections_.Total() : connections_.PerAddress()) +
            (full ? " connections in all" : " connections from its address"));
    socket.close(error);
    return;
  }
  std::make_shared<HttpSession>(std::move(socket), *this, peer, std::move(hold))->Start();
}

void HttpServer::Stop() {
  net::post(acceptor_.get_executor(), [this] {
    stopping_ = true;
    boost::system::error_code ignored;
    acceptor_.close(ignored);
    std::lock_guard lock(sessionsMutex_);
    for (const std::weak_ptr<HttpSession>& session : sessions_)
      if (const auto live = session.lock()) live->StopIfIdle();
  });
}

}  // namespace zizuvu
