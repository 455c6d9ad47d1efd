#include "host/server/HttpServer.h"

#include <boost/asio/strand.hpp>

#include "host/server/HttpSession.h"

namespace zizuvu {

namespace net = boost::asio;
using tcp = net::ip::tcp;

HttpServer::HttpServer(net::io_context& context, const tcp::endpoint& endpoint, Hall& hall,
                       const HttpLimits& limits)
    : context_(context), acceptor_(net::make_strand(context)), hall_(hall), limits_(limits) {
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
                           if (!error) {
                             // Past the most connections a new one is closed at once: the ones
                             // open go on being served.
                             if (connections_ >= limits_.mostConnections) {
                               boost::system::error_code ignored;
                               socket.close(ignored);
                             } else {
                               ++connections_;
                               std::make_shared<HttpSession>(std::move(socket), *this)->Start();
                             }
                           }
                         });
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
