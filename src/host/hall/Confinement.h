#pragma once

#include <cstddef>

namespace zizuvu {

// Limits this process for the replay of a stranger's recording: processor
// seconds, address space, file sizes, open files and new processes, and
// (where the kernel has Landlock) no file outside the current directory.
// Returns false when a limit could not be set.
bool ConfineReplay(double processorSeconds, std::size_t memoryBytes);

}  // namespace zizuvu
