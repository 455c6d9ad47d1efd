#pragma once

#include <cstddef>

namespace zizuvu {

// Limits this process's processor seconds, address space, file sizes, open
// files and new processes (for any user but root). False when one failed.
bool LimitResources(double processorSeconds, std::size_t memoryBytes);

// Limits this process for the replay of a stranger's recording: its
// resources as LimitResources does; where
// the kernel has Landlock, no file outside the current directory, no TCP and
// no signal out; then only the system calls a replay makes (SystemCallFilter.h).
// Returns false when a limit could not be set.
bool ConfineReplay(double processorSeconds, std::size_t memoryBytes);

}  // namespace zizuvu
