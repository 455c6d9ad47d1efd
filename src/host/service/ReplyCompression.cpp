#include "host/service/ReplyCompression.h"

#include "host/service/AcceptEncoding.h"
#include "host/service/Gzip.h"

namespace zizuvu {

namespace {

// Level 5 gives nearly all of level 9's saving on pages and JSON for a
// third of its processor time.
constexpr int kGzipLevel = 5;

}  // namespace

void CompressForClient(Reply& reply, std::string_view acceptEncoding) {
  const std::string_view type = reply.contentType;
  if (!type.starts_with("text/html") && !type.starts_with("application/json") &&
      !type.starts_with("application/atom+xml"))
    return;
  if (!reply.contentEncoding.empty()) return;
  reply.varyEncoding = true;
  if (reply.body.size() < kLeastGzippedBytes) return;
  if (ChooseCoding(acceptEncoding, {.brotli = false, .gzip = true}) != Coding::Gzip) return;
  std::optional<std::string> gzipped = Gzip(reply.body, kGzipLevel);
  if (!gzipped) return;
  reply.body = std::move(*gzipped);
  reply.contentEncoding = "gzip";
}

}  // namespace zizuvu
