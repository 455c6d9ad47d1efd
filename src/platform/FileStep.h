#pragma once

#include <cstddef>
#include <functional>
#include <optional>

namespace zizuvu {

// The steps of reading and replacing a file, so that a caller can tell where
// one failed.
enum class FileStep {
  Read,
  CloseAfterRead,
  Create,   // making the new file
  SetMode,  // giving it the old file's permissions
  Write,
  Flush,
  CloseAfterWrite,
  Rename,  // putting it in the old file's place
};

struct FileError {
  FileStep step;
  int number;  // the system's error number; 0 for a write that took fewer bytes than given
};
using FileStatus = std::optional<FileError>;  // empty: the step was done

// A test's way to make a step fail as the system would: called before the
// step's system call with the bytes it is about to move (0 for steps that
// move none), it returns an error number to fail the step with, or 0 to
// let it run, after maybe lowering `count` for a short read or write.
using FileFault = std::function<int(FileStep step, std::size_t& count)>;

}  // namespace zizuvu
