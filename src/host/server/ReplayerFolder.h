#pragma once

#include <functional>
#include <map>
#include <string>

#include "host/replay/ReplayChild.h"

namespace zizuvu {

// Replaying programs by the version each replays.
using ReplayPrograms = std::map<std::string, std::string, std::less<>>;

// The most versions a folder of replaying programs may hold.
inline constexpr std::size_t kMostOlderVersions = 64;

// Reads `folder`, where each entry is a folder named for a version
// (IsVersionName) other than this server's, holding that version's
// zizuvu-replay, and checks each program as the server's own is checked,
// under `limits`. Empty when every entry is such a program, each then in
// `programs` by its absolute path; else one line saying what is wrong.
std::string ReadReplayerFolder(const std::string& folder, const ReplayLimits& limits,
                               ReplayPrograms& programs);

}  // namespace zizuvu
