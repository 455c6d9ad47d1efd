#pragma once

#include <string>
#include <vector>

#include "host/hall/BoardRequest.h"
#include "host/store/Record.h"

namespace zizuvu {

// Where a board's records are shown: /records with its board, speed and pace.
std::string RecordsLink(const BoardRequest& request);

// The page of a board's records from `request.offset` on, oldest first,
// with links to the other boards' records, to the board itself and, when
// `later` (there are more), to the next page.
std::string RecordsPage(const BoardRequest& request, const std::vector<Record>& records,
                        bool later);

}  // namespace zizuvu
