#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace zizuvu {

// An answer to a request, before it is put on the wire.
struct Reply {
  unsigned status = 200;
  std::string contentType = "application/json";
  std::string body;
  unsigned retryAfter = 0;      // seconds for Retry-After; 0 for none
  std::string cacheControl;     // empty: no Cache-Control header
  std::string location;         // for a redirection
  std::string contentEncoding;  // "br", "gzip"; empty for none
  bool varyEncoding = false;    // another Accept-Encoding may get other bytes
  bool page = false;            // an HTML page: sent with its Content-Security-Policy
  bool anyOrigin = false;       // other sites' pages may read it (the API, the recordings)
};

// JSON as the API sends it: UTF-8, any bad byte replaced.
std::string JsonText(const nlohmann::json& value);

Reply JsonReply(unsigned status, const nlohmann::json& value);

// {"error": error, "message": message}
Reply ErrorReply(unsigned status, std::string_view error, std::string_view message);

}  // namespace zizuvu
