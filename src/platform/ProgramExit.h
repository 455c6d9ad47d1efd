#pragma once

namespace zizuvu {

// Thrown when the machine stops the program (break key, run-time error,
// graphics error, missing high-score file, a closed window). The host's
// entry point catches it and returns `code` as the process's exit code.
struct ProgramExit {
  int code;
};

}  // namespace zizuvu
