#pragma once

#include <string>

#include "host/store/Store.h"

namespace zizuvu {

// A run's page: its games with their ranks, its date, version, pace and
// identity, where to watch it and its keys.
std::string RunPage(const StoredRun& run);

}  // namespace zizuvu
