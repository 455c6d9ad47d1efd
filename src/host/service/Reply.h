#pragma once

#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace zizuvu {

// A body too large to hold, made part by part as the client takes it.
class ReplyStream {
 public:
  // A part of the body; an empty one ends it, none cuts it short (it failed).
  using Give = std::function<void(std::optional<std::string> part)>;
  virtual ~ReplyStream() = default;
  // Asks for the next part, given once through `give`, maybe later from
  // another thread; asked again only once it has given.
  virtual void Next(Give give) = 0;
};

// An answer to a request, before it is put on the wire.
struct Reply {
  unsigned status = 200;
  std::string contentType = "application/json";
  std::string body;
  unsigned retryAfter = 0;              // seconds for Retry-After; 0 for none
  std::string cacheControl;             // empty: no Cache-Control header
  std::string location;                 // for a redirection
  std::string contentEncoding;          // "br", "gzip"; empty for none
  bool varyEncoding = false;            // another Accept-Encoding may get other bytes
  bool page = false;                    // an HTML page: sent with its Content-Security-Policy
  bool anyOrigin = false;               // other sites' pages may read it (the API, the recordings)
  std::shared_ptr<ReplyStream> stream;  // when set, the body, sent chunked as it comes
};

// JSON as the API sends it: UTF-8, any bad byte replaced.
std::string JsonText(const nlohmann::json& value);

Reply JsonReply(unsigned status, const nlohmann::json& value);

// {"error": error, "message": message}
Reply ErrorReply(unsigned status, std::string_view error, std::string_view message);

}  // namespace zizuvu
