#pragma once

#include <memory>

#include "host/service/Reply.h"

namespace zizuvu {

// `body` gzipped part by part: each of its parts is compressed and flushed
// as it comes, so the client has all of it so far. Memory: zlib's window and
// hash, and one part. None when zlib cannot start (out of memory).
std::shared_ptr<ReplyStream> GzipStream(std::shared_ptr<ReplyStream> body, int level);

}  // namespace zizuvu
