#pragma once

#include <nlohmann/json.hpp>

#include "host/hall/BoardRequest.h"
#include "host/store/Store.h"

namespace zizuvu {

// GET /api/v1/board: the part of the board asked for, each entry with where
// to watch its run; `since` is the first second of its period (0 for all
// time).
nlohmann::json BoardJson(const BoardRequest& request, const Board& board, std::int64_t since);

}  // namespace zizuvu
