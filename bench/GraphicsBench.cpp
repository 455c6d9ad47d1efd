#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "game/Game.h"
#include "platform/Machine.h"
#include "playfield/Playfield.h"
#include "support/HeadlessHost.h"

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

// A sprite put with XOR where the game puts it, again and again.
void BM_XorPut(benchmark::State& state, std::vector<std::uint8_t> GameState::*sprite, int x,
               int y) {
  BenchMachine m;
  Game game{m.machine};
  MakeSprites(game);
  for (auto _ : state)
    m.machine.graph.PutImage(x, y, game.state.*sprite, XORPut);
}
BENCHMARK_CAPTURE(BM_XorPut, Ball, &GameState::BallImage, 100, 260);
BENCHMARK_CAPTURE(BM_XorPut, Paddle, &GameState::PaddleImage, 235, 320);

// The ball as a frame moves it: put away, then put one pixel on.
void BM_XorMoveBall(benchmark::State& state) {
  BenchMachine m;
  Game game{m.machine};
  MakeSprites(game);
  int x = 100;
  for (auto _ : state) {
    m.machine.graph.PutImage(x, 260, game.state.BallImage, XORPut);
    x = x == 100 ? 101 : 100;
    m.machine.graph.PutImage(x, 261, game.state.BallImage, XORPut);
  }
}
BENCHMARK(BM_XorMoveBall);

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
