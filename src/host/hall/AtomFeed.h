#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "host/service/Reply.h"
#include "host/store/Record.h"

namespace zizuvu {

// The Atom feed of new records (UTF-8 XML), an entry for each of `records`
// in their order: its score or time, its board, who set it and a link to its
// run. `base` is the hall's public address, absolute ("https://hall.example",
// with or without a last slash; any byte a URI may not hold is
// percent-encoded), from which every link and id is made: each
// entry's id is its run's page and its board, the same in every feed that
// has the same base. The feed is updated when its newest record came, or,
// with none, at `now` (Unix seconds).
std::string AtomFeed(std::span<const Record> records, std::string_view base, std::int64_t now);

// The reply that carries `feed`, with the type feed readers look for.
Reply AtomFeedReply(std::string feed);

}  // namespace zizuvu
