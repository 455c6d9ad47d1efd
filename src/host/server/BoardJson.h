#pragma once

#include <nlohmann/json.hpp>

#include "host/server/BoardRequest.h"
#include "host/store/Store.h"

namespace zizuvu {

// GET /api/v1/board: the part of the board asked for, each entry with where
// to watch its run.
nlohmann::json BoardJson(const BoardRequest& request, const Board& board);

}  // namespace zizuvu
