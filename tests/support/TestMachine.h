#pragma once

#include "host/HeadlessHost.h"
#include "platform/Machine.h"

namespace zizuvu::test {

// A fresh machine on a headless host, in graphics mode 1.
struct GraphicsMachine {
  GraphicsMachine() { machine.graph.InitGraph(); }
  HeadlessHost host;
  Machine machine{host};
  Graphics& graph = machine.graph;

  int At(int x, int y) const { return graph.Pixels()[y * Graphics::kWidth + x]; }
};

}  // namespace zizuvu::test
