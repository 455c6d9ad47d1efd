#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "host/HeadlessHost.h"
#include "platform/Machine.h"

namespace zizuvu {
namespace {

struct BenchMachine {
  BenchMachine() {
    host.recordSpeaker = false;
    machine.graph.InitGraph();
  }
  HeadlessHost host;
  Machine machine{host};
};

void BM_FloodFillBox(benchmark::State& state) {
  BenchMachine m;
  Graphics& g = m.machine.graph;
  g.Rectangle(1, 300, 51, 340);  // a title letter box: 49 x 39 inside
  int color = 0;
  for (auto _ : state) {
    g.SetFillStyle(1, color = (color + 1) % 15);
    g.FloodFill(5, 306, 15);
  }
}
BENCHMARK(BM_FloodFillBox);

void BM_XorPutBall(benchmark::State& state) {
  BenchMachine m;
  Graphics& g = m.machine.graph;
  g.SetColor(14);  // the ball's diamond, as the game draws it
  g.Line(10, 10, 15, 5);
  g.Line(15, 5, 20, 10);
  g.Line(20, 10, 15, 15);
  g.Line(15, 15, 10, 10);
  g.SetFillStyle(1, 14);
  g.FloodFill(15, 10, 14);
  std::vector<std::uint8_t> ball(Graphics::ImageSize(10, 5, 20, 15));
  g.GetImage(10, 5, 20, 15, ball);
  for (auto _ : state)
    g.PutImage(100, 260, ball, XORPut);
}
BENCHMARK(BM_XorPutBall);

// A status panel line: 18 characters from x = 515, the last ones cut at the
// right edge.
void BM_OutTextXY18(benchmark::State& state) {
  BenchMachine m;
  Graphics& g = m.machine.graph;
  for (auto _ : state)
    g.OutTextXY(515, 100, "Score: 612 Score:6");
}
BENCHMARK(BM_OutTextXY18);

// The run of 18 full blocks that erases a status panel line.
void BM_OutTextXY18Blocks(benchmark::State& state) {
  BenchMachine m;
  Graphics& g = m.machine.graph;
  const std::string blocks(18, '\xDB');
  for (auto _ : state)
    g.OutTextXY(515, 100, blocks);
}
BENCHMARK(BM_OutTextXY18Blocks);

}  // namespace
}  // namespace zizuvu
