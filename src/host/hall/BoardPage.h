#pragma once

#include <string>

#include "host/hall/BoardRequest.h"
#include "host/store/Store.h"

namespace zizuvu {

// The board page: `board`, read for `request`, with links to the other
// periods, the other paces and the pages before and after; `since` is the
// first second of its period (0 for all time).
std::string BoardPage(const BoardRequest& request, const Board& board, std::int64_t since = 0);

}  // namespace zizuvu
