#pragma once

namespace zizuvu {

// From here on this process may make only the system calls a replay makes:
// reading its input and writing its report, the scratch directory's HIGH.DAT,
// memory (never executable), the processor clock, a signal to itself and
// its exit. Any other call ends the process at once by SIGSYS: a replay
// that makes one either is no longer running our code or has met a fault of
// ours, and neither may go on. A terminal query fails as on a pipe.
// False when the filter could not be installed.
bool FilterSystemCalls();

}  // namespace zizuvu
