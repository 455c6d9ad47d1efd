#pragma once

#include <string>

#include "host/ProgramProcess.h"
#include "host/replay/ReplayChild.h"
#include "host/replay/ReplayReport.h"

namespace zizuvu::test {

// A short game from the title, seed 7: three balls lost, one brick, and the
// name typed at the name entry.
std::string NamedGameScript(const std::string& name);

// The recording `zizuvu --record` writes of `script` at seed 7 over the low
// table, in which any score enters.
std::string RecordingOf(const std::string& script);

// ReplayGames in this process, in a scratch directory of its own as the
// replay's child has.
ReplayReport ReplayHere(const std::string& text);

// `limits` as the server sets them: the scratch root prepared, and the
// user "nobody" when the tests run as root.
ReplayLimits AsTheServer(ReplayLimits limits = {});

}  // namespace zizuvu::test
