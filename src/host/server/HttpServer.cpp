#include "host/server/HttpServer.h"

#include <boost/asio/strand.hpp>

#include <cstdint>
#include <string>
#include <vector>

#include "host/server/HttpSession.h"
#include "host/service/AddressBlock.h"
#include "host/service/ServerLog.h"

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
  const std::string block = proxy ? "" : AddressBlock(peer);
  AddressQuota::Hold hold = connections_.Take(block, 1);
  if (!hold) {
    const bool full = connections_.Held() >= connections_.Total();
    if (full) MakeRoomFor(block);
    LogLine("refused a connection from " + peer.to_string() + ": " +
            std::to_string(full ? connections_.Total() : connections_.PerAddress()) +
            (full ? " connections in all" : " connections from its address"));
    socket.close(error);
    return;
  }
  std::make_shared<HttpSession>(std::move(socket), *this, peer, block, std::move(hold))->Start();
}

// With every connection taken, the address holding the most gives up an
// idle one to a newcomer that holds fewer: however many addresses one
// sender has, the newcomer's next try finds room.
void HttpServer::MakeRoomFor(const std::string& block) {
  const auto [heaviest, held] = connections_.Heaviest();
  if (heaviest.empty() || heaviest == block || held <= connections_.HeldBy(block) + 1) return;
  // Held here and let go outside the lock: the last hold on a session ends
  // it, and its end takes the lock.
  std::vector<std::shared_ptr<HttpSession>> live;
  {
    std::lock_guard lock(sessionsMutex_);
    live.reserve(sessions_.size());
    for (const std::weak_ptr<HttpSession>& session : sessions_)
      if (auto kept = session.lock()) live.push_back(std::move(kept));
  }
  for (const auto& session : live) {
    if (session->Block() == heaviest && session->Idle()) {
      LogLine("closing an idle connection from " + heaviest + " to make room");
      session->StopIfIdle();
      return;
    }
  }
}

void HttpServer::Stop() {
  // Posted to the acceptor's strand, so the close cannot run alongside the accept handler.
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
