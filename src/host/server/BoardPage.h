#pragma once

#include <string>

#include "host/server/BoardRequest.h"
#include "host/store/Store.h"

namespace zizuvu {

// The board page: `board`, read for `request`, with links to the other
// periods, the other paces and the pages before and after.
std::string BoardPage(const BoardRequest& request, const Board& board);

}  // namespace zizuvu
