#pragma once

#include <cstdint>

namespace zizuvu {

class Machine;

// Where a failed operation stands in the program, shown as SSSS:OOOO.
struct CodePlace {
  std::uint16_t segment;
  std::uint16_t offset;
};

// The run-time error stop: "Runtime error NNN at SSSS:OOOO." and CR LF on
// standard output; the error number is the exit code.
[[noreturn]] void RunError(Machine& machine, int number, CodePlace place);

}  // namespace zizuvu
