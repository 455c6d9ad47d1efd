#include "host/server/HttpSession.h"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/executor_work_guard.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>

#include <vector>

#include "host/server/ForwardedClient.h"
#include "host/server/HttpServer.h"
#include "host/server/RequestLog.h"
#include "host/service/AddressBlock.h"
#include "host/service/ServerLog.h"

namespace zizuvu {

namespace beast = boost::beast;
namespace http = beast::http;
namespace net = boost::asio;

namespace {

// After a refusal the connection reads and drops this much of what the client
// still sends, within this time, before it closes: closed at once with bytes
// unread, it would be reset, and the client could lose the refusal.
constexpr std::size_t kLingerBytes = std::size_t{16} << 20;
constexpr std::chrono::seconds kLingerTime{2};

// The parser takes a chunked request's trailers whole from the read buffer
// and bounds them by neither the header limit nor the body limit: the
// buffer's own bound, this much above the header limit, is theirs.
constexpr std::size_t kTrailerBytes = std::size_t{16} << 10;

constexpr const char* kPagePolicy =
    "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; "
    "frame-ancestors 'none'; base-uri 'none'";

template <class Body>
void SetHeaders(http::response<Body>& response, const Reply& reply) {
  response.set(http::field::server, "zizuvu-server");
  response.set(http::field::content_type, reply.contentType);
  response.set("X-Content-Type-Options", "nosniff");
  response.set("Referrer-Policy", "no-referrer");
  if (reply.page) response.set("Content-Security-Policy", kPagePolicy);
  if (reply.anyOrigin) {
    response.set(http::field::access_control_allow_origin, "*");
    response.set(http::field::access_control_allow_methods, "GET, POST, OPTIONS");
    response.set(http::field::access_control_allow_headers,
                 "Content-Type, Zizuvu-Player-Name, Zizuvu-Player-Key");
  }
  if (reply.retryAfter) response.set(http::field::retry_after, std::to_string(reply.retryAfter));
  if (!reply.cacheControl.empty()) response.set(http::field::cache_control, reply.cacheControl);
  if (!reply.location.empty()) response.set(http::field::location, reply.location);
  if (!reply.contentEncoding.empty())
    response.set(http::field::content_encoding, reply.contentEncoding);
  if (reply.varyEncoding) response.set(http::field::vary, "Accept-Encoding");
}

// The value of header `name`, or none when it was not sent.
std::optional<std::string> HeaderValue(const http::request<http::string_body>& request,
                                       std::string_view name) {
  const auto found = request.find(boost::beast::string_view(name.data(), name.size()));
  if (found == request.end()) return std::nullopt;
  return std::string(found->value());
}

http::response<http::string_body> Response(Reply& reply, unsigned version, bool head) {
  http::response<http::string_body> response{static_cast<http::status>(reply.status), version};
  SetHeaders(response, reply);
  if (head) {
    response.content_length(reply.body.size());
  } else {
    response.body() = std::move(reply.body);
    response.prepare_payload();
  }
  return response;
}

// The errors of a read that mean the client is gone or went quiet between
// requests: nothing to answer, only to close.
bool PeerWentAway(beast::error_code error) {
  return error == http::error::end_of_stream || error == net::error::operation_aborted ||
         error == net::error::connection_reset || error == http::error::partial_message ||
         error == net::error::eof;
}

}  // namespace

HttpSession::HttpSession(net::ip::tcp::socket socket, HttpServer& server,
                         const net::ip::address& peer, std::string block,
                         AddressQuota::Hold connection)
    : stream_(std::move(socket)),
      server_(server),
      peer_(peer),
      block_(std::move(block)),
      client_(peer.to_string()),
      clientKey_(AddressBlock(peer)),
      connection_(std::move(connection)),
      buffer_(server.limits_.headerBytes + kTrailerBytes) {}

HttpSession::~HttpSession() {
  std::lock_guard lock(server_.sessionsMutex_);
  server_.sessions_.erase(registered_);
}

// Registration waits until here because weak_from_this gives an empty pointer inside the
// constructor, before a shared_ptr owns the session.
void HttpSession::Start() {
  {
    std::lock_guard lock(server_.sessionsMutex_);
    registered_ = server_.sessions_.insert(server_.sessions_.end(), weak_from_this());
  }
  net::dispatch(stream_.get_executor(), [self = shared_from_this()] { self->ReadHeader(); });
}

void HttpSession::StopIfIdle() {
  // busy_ belongs to the strand, so it is tested there and not on the thread that calls Stop.
  net::post(stream_.get_executor(), [self = shared_from_this()] {
    if (!self->busy_) self->Close();
  });
}

void HttpSession::ReadHeader() {
  if (server_.stopping_) return Close();
  parser_.emplace();
  parser_->header_limit(static_cast<std::uint32_t>(server_.limits_.headerBytes));
  parser_->body_limit(server_.limits_.bodyBytes);
  method_ = target_ = "-";
  client_ = peer_.to_string();
  clientKey_ = AddressBlock(peer_);
  stream_.expires_after(server_.limits_.headerTime);
  http::async_read_header(
      stream_, buffer_, *parser_,
      [self = shared_from_this()](beast::error_code error, std::size_t) { self->OnHeader(error); });
}

void HttpSession::OnHeader(beast::error_code error) {
  start_ = std::chrono::steady_clock::now();
  if (error == http::error::header_limit)
    return Refuse(431, "too large", "the request's headers are too large");
  // The parser refuses a Content-Length past the body's limit with the headers.
  if (error == http::error::body_limit)
    return Refuse(413, "too large", "a recording holds at most 1 MiB");
  if (error == beast::error::timeout) return OnTimeout(false);
  if (PeerWentAway(error)) return Close();
  if (error) return Refuse(400, "bad request", "that is no HTTP/1.1 request");
  const auto& request = parser_->get();
  method_ = std::string(request.method_string());
  target_ = std::string(request.target());
  TakeClient();
  if (const auto length = parser_->content_length();
      length && *length > server_.limits_.bodyBytes) {
    return Refuse(413, "too large", "a recording holds at most 1 MiB");
  }
  if (!forwarded_ && server_.limits_.trustedProxies.Trusts(peer_)) {
    LogLine("refused a request for " + client_ + ": " +
            std::to_string(server_.forwarded_.PerAddress()) + " at once from its address");
    return Refuse(503, "unavailable", "too many requests at once from your address", 5);
  }
  if (!HoldBody())
    return Refuse(503, "unavailable", "too many recordings arriving at once; try again soon", 5);
  if (beast::iequals(request[http::field::expect], "100-continue")) {
    auto go = std::make_shared<http::response<http::empty_body>>(http::status::continue_, 11);
    response_ = go;
    return http::async_write(stream_, *go,
                             [self = shared_from_this()](beast::error_code failed, std::size_t) {
                               if (failed) return self->Close();
                               self->ReadBody();
                             });
  }
  ReadBody();
}

// From a trusted proxy, the client it names, and the request counted for
// that client.
void HttpSession::TakeClient() {
  const TrustedProxies& trusted = server_.limits_.trustedProxies;
  if (!trusted.Trusts(peer_)) return;
  const auto& request = parser_->get();
  std::vector<std::string_view> xForwardedFor, forwarded;
  for (auto [at, end] = request.equal_range("X-Forwarded-For"); at != end; ++at)
    xForwardedFor.emplace_back(at->value().data(), at->value().size());
  for (auto [at, end] = request.equal_range(http::field::forwarded); at != end; ++at)
    forwarded.emplace_back(at->value().data(), at->value().size());
  const net::ip::address client = ForwardedClient(peer_, xForwardedFor, forwarded, trusted);
  client_ = client.to_string();
  clientKey_ = AddressBlock(client);
  forwarded_ = server_.forwarded_.Take(clientKey_, 1);
}

// The body's bytes counted before they are read, so that the bodies being
// received take no more memory than the budget. False, with a line in the
// log, when they do not fit.
bool HttpSession::HoldBody() {
  std::size_t bytes = 0;
  if (const auto length = parser_->content_length())
    bytes = static_cast<std::size_t>(*length);
  else if (parser_->chunked())
    bytes = server_.limits_.bodyBytes;
  if (bytes == 0) return true;
  // Taken back, while it is being read, when the budget is full and an
  // address holding less sends one: an upload of the address that holds
  // the most is cut off for it.
  body_ = server_.bodies_.Take(clientKey_, bytes, [weak = weak_from_this(), client = client_] {
    if (const auto self = weak.lock()) {
      LogLine("cut off an upload from " + client + " to make room for another address's");
      self->StopIfIdle();
    }
  });
  if (!body_) {
    LogLine("refused a body of " + std::to_string(bytes) + " bytes from " + client_ +
            ": too many bytes of bodies being received");
  }
  return static_cast<bool>(body_);
}

void HttpSession::ReadBody() {
  bodyRead_ = windowStart_ = 0;
  stream_.expires_after(server_.limits_.uploadWindow);
  OnBodyPart({}, 0);
}

// Each upload window that brings its share of bytes starts the next one;
// one that does not ends in a timeout.
void HttpSession::OnBodyPart(beast::error_code error, std::size_t read) {
  if (error) return OnBody(error);
  if (parser_->is_done()) return OnBody({});
  bodyRead_ += read;
  const HttpLimits& limits = server_.limits_;
  if (bodyRead_ - windowStart_ >= limits.uploadBytesPerSecond * limits.uploadWindow.count()) {
    windowStart_ = bodyRead_;
    stream_.expires_after(limits.uploadWindow);
  }
  http::async_read_some(stream_, buffer_, *parser_,
                        [self = shared_from_this()](beast::error_code failed, std::size_t bytes) {
                          self->OnBodyPart(failed, bytes);
                        });
}

void HttpSession::OnTimeout(bool readingBody) {
  if (readingBody) {
    const auto length = parser_->content_length();
    LogLine("cut off a slow upload from " + client_ + ": " + std::to_string(bodyRead_) + " of " +
            (length ? std::to_string(*length) : "?") + " bytes, under " +
            std::to_string(server_.limits_.uploadBytesPerSecond) + " bytes/s");
  } else if (buffer_.size() > 0 || parser_->got_some()) {
    LogLine("cut off slow headers from " + client_);
  } else if (answered_ == 0) {
    LogLine("closed a connection from " + client_ + " that sent nothing");
  }
  Close();
}

void HttpSession::OnBody(beast::error_code error) {
  if (error == http::error::body_limit)
    return Refuse(413, "too large", "a recording holds at most 1 MiB");
  if (error == http::error::buffer_overflow)
    return Refuse(431, "too large", "the request's trailers or chunk lines are too large");
  if (error == beast::error::timeout) return OnTimeout(true);
  if (PeerWentAway(error)) return Close();
  if (error) return Refuse(400, "bad request", "that is no HTTP/1.1 request");
  auto& request = parser_->get();
  busy_ = true;
  body_.Settle();
  head_ = request.method() == http::verb::head;
  keepAlive_ = request.keep_alive();
  HallRequest asked{.method = head_ ? "GET" : method_,
                    .target = target_,
                    .body = std::move(request.body()),
                    .address = client_,
                    .acceptEncoding = std::string(request[http::field::accept_encoding]),
                    .host = std::string(request[http::field::host]),
                    .playerName = HeaderValue(request, "Zizuvu-Player-Name"),
                    .playerKey = HeaderValue(request, "Zizuvu-Player-Key")};
  // The reply may come from a worker thread: it is written on this
  // connection's strand, and the io_context runs until it is. The worker
  // hands the session on rather than keep a reference: let go after the
  // work guard, the last one would end the session after the server.
  auto work = net::make_work_guard(stream_.get_executor());
  server_.hall_.Handle(asked, [self = shared_from_this(), work](Reply reply) mutable {
    const auto strand = self->stream_.get_executor();
    net::post(strand, [self = std::move(self), reply = std::move(reply)]() mutable {
      self->Write(std::move(reply));
    });
  });
}

void HttpSession::Refuse(unsigned status, std::string_view error, std::string_view message,
                         unsigned retryAfter) {
  busy_ = true;
  keepAlive_ = false;
  head_ = false;
  linger_ = true;
  Reply reply = ErrorReply(status, error, message);
  reply.retryAfter = retryAfter;
  Write(std::move(reply));
}

void HttpSession::Write(Reply reply) {
  const unsigned status = reply.status;
  ++answered_;
  body_ = {};
  const bool close = !keepAlive_ || server_.stopping_;
  const double milliseconds =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start_).count();
  LogLine(RequestLogLine(method_, target_, status, milliseconds, client_));
  if (reply.stream) return WriteStream(std::move(reply), close);
  auto response = std::make_shared<http::response<http::string_body>>(
      Response(reply, parser_ ? parser_->get().version() : 11, head_));
  response->keep_alive(!close);
  response_ = response;
  stream_.expires_after(server_.limits_.replyTime);
  http::async_write(stream_, *response,
                    [self = shared_from_this(), close](beast::error_code error, std::size_t) {
                      self->OnWrite(error, close);
                    });
}

// HTTP/1.0 has no chunks: its body ends when the connection closes.
void HttpSession::WriteStream(Reply reply, bool close) {
  const unsigned version = parser_ ? parser_->get().version() : 11;
  const bool chunked = version >= 11;
  auto header = std::make_shared<http::response<http::empty_body>>(
      static_cast<http::status>(reply.status), version);
  SetHeaders(*header, reply);
  if (chunked) header->chunked(true);
  header->keep_alive(chunked && !close);
  auto serializer = std::make_shared<http::response_serializer<http::empty_body>>(*header);
  response_ = serializer;
  stream_.expires_after(server_.limits_.replyTime);
  http::async_write_header(
      stream_, *serializer,
      [self = shared_from_this(), header, serializer, body = reply.stream, chunked,
       close = close || !chunked](beast::error_code error, std::size_t) {
        if (error || self->head_) return self->OnWrite(error, close);
        self->NextPart(body, chunked, close);
      });
}

// The part may come from a database thread: it is written on this
// connection's strand, and the io_context runs until it is.
void HttpSession::NextPart(std::shared_ptr<ReplyStream> body, bool chunked, bool close) {
  if (server_.stopping_) return Close();
  auto work = net::make_work_guard(stream_.get_executor());
  body->Next([self = shared_from_this(), body, chunked, close,
              work](std::optional<std::string> part) mutable {
    const auto strand = self->stream_.get_executor();
    net::post(strand, [self = std::move(self), body = std::move(body), chunked, close,
                       part = std::move(part)]() mutable {
      self->WritePart(std::move(body), std::move(part), chunked, close);
    });
  });
}

// A body that failed is cut short: the connection closes before its end.
void HttpSession::WritePart(std::shared_ptr<ReplyStream> body, std::optional<std::string> part,
                            bool chunked, bool close) {
  if (!part) return Close();
  stream_.expires_after(server_.limits_.replyTime);
  const auto self = shared_from_this();
  if (part->empty()) {
    if (!chunked) return OnWrite({}, close);
    return net::async_write(
        stream_, http::make_chunk_last(),
        [self, close](beast::error_code error, std::size_t) { self->OnWrite(error, close); });
  }
  auto held = std::make_shared<std::string>(std::move(*part));
  const auto next = [self, body, held, chunked, close](beast::error_code error, std::size_t) {
    if (error) return self->OnWrite(error, close);
    self->NextPart(body, chunked, close);
  };
  if (chunked)
    net::async_write(stream_, http::make_chunk(net::buffer(*held)), next);
  else
    net::async_write(stream_, net::buffer(*held), next);
}

void HttpSession::OnWrite(beast::error_code error, bool close) {
  busy_ = false;
  response_.reset();
  forwarded_ = {};
  if (!error && linger_) return Linger();
  if (error || close) return Close();
  ReadHeader();
}

void HttpSession::Linger() {
  beast::error_code ignored;
  // Only the sending side is shut: the client sees the reply end while its remaining bytes can
  // still be read.
  stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
  stream_.expires_after(kLingerTime);
  buffer_.clear();
  Discard(kLingerBytes);
}

void HttpSession::Discard(std::size_t left) {
  if (left == 0) return Close();
  const std::size_t most = std::min(left, buffer_.max_size());
  stream_.async_read_some(buffer_.prepare(most), [self = shared_from_this(), left](
                                                     beast::error_code error, std::size_t read) {
    if (error) return self->Close();
    self->buffer_.clear();
    self->Discard(left - std::min(left, read));
  });
}

// Closing cancels a pending read, whose handler then calls Close again, so this may run twice for
// one connection.
void HttpSession::Close() {
  beast::error_code ignored;
  stream_.socket().shutdown(net::ip::tcp::socket::shutdown_send, ignored);
  stream_.close();
}

}  // namespace zizuvu
