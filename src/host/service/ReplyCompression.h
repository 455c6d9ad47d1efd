#pragma once

#include <cstddef>
#include <string_view>

#include "host/service/Reply.h"

namespace zizuvu {

// HTML, JSON and feeds as large as this or larger are sent gzipped to a
// client that takes gzip; smaller ones gain too little for the time.
inline constexpr std::size_t kLeastGzippedBytes = 1024;

// Gzips `reply`'s body, made here, when it is HTML, JSON or an Atom feed of
// at least kLeastGzippedBytes and `acceptEncoding` prefers gzip to identity;
// marks every such reply as varying with Accept-Encoding.
void CompressForClient(Reply& reply, std::string_view acceptEncoding);

}  // namespace zizuvu
