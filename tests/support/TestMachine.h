#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/Machine.h"
#include "platform/ProgramExit.h"
#include "support/HeadlessHost.h"

namespace zizuvu::test {

// A fresh machine on a headless host, in graphics mode 1.
struct GraphicsMachine {
  GraphicsMachine() { machine.graph.InitGraph(); }
  HeadlessHost host;
  Machine machine{host};
  Graphics& graph = machine.graph;

  int At(int x, int y) const { return graph.Pixels()[y * Graphics::kWidth + x]; }
};

// A fresh machine on a headless host, still in text mode as the program starts.
struct TextMachine {
  HeadlessHost host;
  Machine machine{host};
  Console& console = machine.console;

  // The characters of one screen row (0-based), columns first..last included.
  std::string Row(int row, int first = 0, int last = TextScreen::kColumns - 1) const {
    std::string text;
    for (int c = first; c <= last; ++c)
      text += static_cast<char>(console.Screen().At(c, row).character);
    return text;
  }
};

// Runs `action`, which must end the program, and gives the exit code it ended with.
template <typename Action>
int ExitCodeOf(Action&& action) {
  try {
    action();
  } catch (const ProgramExit& exit) {
    return exit.code;
  }
  ADD_FAILURE() << "the program did not end";
  return -1;
}

}  // namespace zizuvu::test
