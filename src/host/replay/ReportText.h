#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "host/recording/RecordingChecks.h"
#include "host/replay/ReplayReport.h"

namespace zizuvu {

// A replay's report as the replaying child writes it to its parent: the
// version that replayed, the sum of what it replayed (RecordingSum), one
// line for the verdict and one for each game, each followed by a line for
// each level it cleared, then the replay's own recording, BYTES long, to
// the end:
//   replay VERSION
//   recording SUM
//   verdict KIND FIELD TEXT
//   game SCORE LEVEL START_US END_US normal|fast NAME_HEX|-
//   clear LEVEL FIRST_SERVE_US LAST_BRICK_US
//   keys BYTES
// The server reads it from the replaying programs of older versions too
// (--replayers), so a later version must still read what these lines say.
std::string WriteReport(const ReplayReport& report);
// None when the text is not such a report, or one of another version than
// `version`.
std::optional<ReplayReport> ReadReport(std::string_view text,
                                       std::string_view version = ProgramVersion());
// The version the report's first line names; empty when it names none.
std::string ReportVersion(std::string_view text);

}  // namespace zizuvu
