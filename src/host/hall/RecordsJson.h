#pragma once

#include <vector>

#include <nlohmann/json.hpp>

#include "host/hall/BoardRequest.h"
#include "host/store/Record.h"

namespace zizuvu {

// GET /api/v1/records: the records of the board asked for, oldest first,
// each with when it stood and where to see its run.
nlohmann::json RecordsJson(const BoardRequest& request, const std::vector<Record>& records);

}  // namespace zizuvu
