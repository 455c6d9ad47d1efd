#pragma once

#include <atomic>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <chrono>
#include <list>
#include <memory>
#include <optional>
#include <string>

#include "host/server/AddressQuota.h"
#include "host/service/Reply.h"

namespace zizuvu {

class HttpServer;

// One client's connection: reads its requests one after the other, each
// within the server's deadline and limits, and writes the hall's replies.
// Each request is for the peer's address, or the client a trusted proxy
// names.
class HttpSession : public std::enable_shared_from_this<HttpSession> {
 public:
  // `connection` is the connection's share of the server's, counted for
  // `block`, the peer's AddressBlock (empty for a trusted proxy).
  HttpSession(boost::asio::ip::tcp::socket socket, HttpServer& server,
              const boost::asio::ip::address& peer, std::string block,
              AddressQuota::Hold connection);
  ~HttpSession();

  // Registers the session with its server and reads its first request.
  void Start();
  // Closes the connection unless a request is being answered.
  void StopIfIdle();
  const std::string& Block() const { return block_; }
  // No request being answered; from any thread.
  bool Idle() const { return !busy_; }

 private:
  using Parser = boost::beast::http::request_parser<boost::beast::http::string_body>;

  void ReadHeader();
  void OnHeader(boost::beast::error_code error);
  void TakeClient();
  bool HoldBody();
  void ReadBody();
  void OnBodyPart(boost::beast::error_code error, std::size_t read);
  void OnBody(boost::beast::error_code error);
  void OnTimeout(bool readingBody);
  void Refuse(unsigned status, std::string_view error, std::string_view message,
              unsigned retryAfter = 0);
  void Write(Reply reply);
  void OnWrite(boost::beast::error_code error, bool close);
  // A streamed body: its header, then each part as the client takes the last.
  void WriteStream(Reply reply, bool close);
  void NextPart(std::shared_ptr<ReplyStream> body, bool chunked, bool close);
  void WritePart(std::shared_ptr<ReplyStream> body, std::optional<std::string> part, bool chunked,
                 bool close);
  void Close();
  void Linger();
  void Discard(std::size_t left);

  boost::beast::tcp_stream stream_;
  HttpServer& server_;
  boost::asio::ip::address peer_;
  const std::string block_;
  std::string client_;     // the request's client, as logged and limited
  std::string clientKey_;  // its AddressBlock
  AddressQuota::Hold connection_;
  AddressQuota::Hold forwarded_;  // the request's share of its client's, behind a proxy
  AddressQuota::Hold body_;
  unsigned answered_ = 0;
  std::size_t bodyRead_ = 0;
  std::size_t windowStart_ = 0;  // the body's bytes read when the upload window began
  boost::beast::flat_buffer buffer_;
  std::optional<Parser> parser_;
  std::string method_ = "-", target_ = "-";
  bool head_ = false;
  bool keepAlive_ = false;
  std::atomic<bool> busy_{false};  // a request read and not yet answered
  bool linger_ = false;            // a request refused unread: its bytes may still be coming
  std::chrono::steady_clock::time_point start_;
  std::shared_ptr<void> response_;  // what is being written
  std::list<std::weak_ptr<HttpSession>>::iterator registered_;
};

}  // namespace zizuvu
