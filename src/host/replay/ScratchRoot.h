#pragma once

#include <string>

namespace zizuvu {

// Where the server's replays get their scratch directories: ScratchBase and
// zizuvu-replays-UID, the server's user.
std::string ScratchRoot();

// The pattern of a replay's scratch directory in the root, as
// ScratchDirectory takes it: named for the server's process, PID-XXXXXX.
std::string ScratchPatternInRoot();

// Makes the scratch root when it is missing, checks that it is a directory
// of the server's user that no one else may write (never a link), and
// removes the scratch directories that servers no longer running left in
// it. Empty, or why the root cannot be used.
std::string PrepareScratchRoot();

}  // namespace zizuvu
