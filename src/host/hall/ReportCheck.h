#pragma once

#include <string>
#include <string_view>

#include "host/hall/ReplayReport.h"

namespace zizuvu {

// What makes a child's report of the replay of `text` impossible: another
// recording's digest, games where a verdict other than ok has none, games out
// of the recording's span, out of order, more than its time can hold, or
// scores and names the game cannot have. Empty when none does.
std::string ReportDoubt(const ReplayReport& report, std::string_view text);

}  // namespace zizuvu
