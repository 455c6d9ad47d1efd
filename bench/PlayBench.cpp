#include <benchmark/benchmark.h>

#include <cstdlib>
#include <limits>
#include <new>

#include "game/Game.h"
#include "play/Play.h"
#include "play/PlayFrame.h"
#include "playfield/Playfield.h"
#include "support/HeadlessHost.h"

// Every allocation in this program is counted, so that the benchmark can show
// that a play frame makes none. The replaced delete frees what the replaced
// new took from malloc; the compiler cannot see that the two belong together.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
namespace {
long allocations = 0;
}  // namespace

void* operator new(std::size_t size) {
  ++allocations;
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}

namespace zizuvu {
namespace {

// Level 1 of a demo, headless, with frames unpaced.
struct DemoBench {
  DemoBench() {
    host.recordSpeaker = false;
    host.timeLimitMicroseconds = std::numeric_limits<std::uint64_t>::max();
    machine.graph.InitGraph();
    game.state.MaxY = static_cast<std::int16_t>(machine.graph.GetMaxY());
    game.state.SpeedLimit = 2.4;
    MakeSprites(game);
    game.state.DemoMode = true;
  }
  void StartLevel() {
    game.state.Level = 1;
    game.state.Score = 0;
    game.state.Ships = 3;
    DrawLevel(game);
  }

  HeadlessHost host;
  Machine machine{host, Pacing{.framesPerSecond = std::numeric_limits<int>::max()}};
  Game game{machine};
};

// One frame with the demo's steering, from serve to cleared level and again.
void BM_PlayFrameDemoLevel1(benchmark::State& state) {
  DemoBench bench;
  if (allocations == 0) state.SkipWithError("allocations are not being counted");
  bench.StartLevel();
  ServeBall(bench.game);
  long frameAllocations = 0;
  long before = allocations;
  for (auto _ : state) {
    if (PlayFrame(bench.game) == FrameEnd::Next) continue;
    frameAllocations += allocations - before;
    state.PauseTiming();
    if (bench.game.state.Level != 1) bench.StartLevel();
    ServeBall(bench.game);
    state.ResumeTiming();
    before = allocations;
  }
  frameAllocations += allocations - before;
  state.SetItemsProcessed(state.iterations());
  state.counters["allocations"] = static_cast<double>(frameAllocations);
  if (frameAllocations != 0) state.SkipWithError("a play frame allocated memory");
}
BENCHMARK(BM_PlayFrameDemoLevel1);

// Whole levels through PlayLevel: serve, panel and level drawing included.
void BM_PlayLevelDemoLevel1(benchmark::State& state) {
  DemoBench bench;
  std::int64_t frames = 0;
  for (auto _ : state) {
    const int start = bench.host.Count(Moment::Frame);
    bench.StartLevel();
    PlayLevel(bench.game);
    frames += bench.host.Count(Moment::Frame) - start;
  }
  state.SetItemsProcessed(frames);
}
BENCHMARK(BM_PlayLevelDemoLevel1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zizuvu
