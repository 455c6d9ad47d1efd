#include <benchmark/benchmark.h>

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
  std::vector<std::uint8_t> ball(Graphics::ImageSize(0, 0, 10, 10));
  g.GetImage(0, 0, 10, 10, ball);
  for (auto _ : state)
    g.PutImage(100, 260, ball, XORPut);
}
BENCHMARK(BM_XorPutBall);

void BM_OutTextXY18(benchmark::State& state) {
  BenchMachine m;
  Graphics& g = m.machine.graph;
  for (auto _ : state)
    g.OutTextXY(515, 100, "Score: 612 Score:6");
}
BENCHMARK(BM_OutTextXY18);

}  // namespace
}  // namespace zizuvu
