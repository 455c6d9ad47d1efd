#pragma once

#include <cstdint>
#include <string>

#include "host/store/Store.h"

namespace zizuvu {

// A run's page: its games with their ranks, its date, version, pace and
// identity, where to watch it and its keys; its player, and the form that
// hides or deletes it with their key.
std::string RunPage(const StoredRun& run);

// What the page of a hidden run shows: no run, and the form that shows it
// again with its player's key.
std::string HiddenRunPage(std::int64_t run);

}  // namespace zizuvu
