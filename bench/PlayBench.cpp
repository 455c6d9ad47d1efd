#include <benchmark/benchmark.h>

#include <cstdlib>
#include <new>

#include "DemoBench.h"
#include "play/Play.h"
#include "play/PlayFrame.h"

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

// One frame with the demo's steering, from serve to cleared level and again.
void BM_PlayFrameDemoLevel1(benchmark::State& state) {
  DemoBench<> bench;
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
  DemoBench<> bench;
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
