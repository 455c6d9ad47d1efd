#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "host/replay/ReplayReport.h"

namespace zizuvu {

// FNV-1a, 64 bits, of a recording's text: which text a report is of. Cheap
// beside a replay, and a child that lies could forge any sum, so no more
// than a check against mix-ups is asked of it.
std::uint64_t RecordingSum(std::string_view text);

// What makes a child's report of the replay of `text` impossible: another
// recording's sum, games where a verdict other than ok has none, games out
// of the recording's span, out of order, more than its time can hold, or
// scores and names the game cannot have, levels cleared out of order, out
// of their game's time or faster than bricks fall, or speeds other than the
// one the intro's key chose. Empty when none does.
std::string ReportDoubt(const ReplayReport& report, std::string_view text);

}  // namespace zizuvu
