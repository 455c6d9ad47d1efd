#pragma once

// The name the window's end-to-end test knows the program runner by.
// `ProgramProcess` is the class itself: the game's own tests have a
// `test::ProgramRun` of their own, and one test binary holds both.
#include "ProgramProcess.h"

namespace zizuvu::test {
using ProgramRun = ProgramProcess;
}  // namespace zizuvu::test
