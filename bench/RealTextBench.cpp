#include <benchmark/benchmark.h>

#include <charconv>
#include <cstdio>
#include <random>
#include <vector>

#include "base/RealText.h"

namespace zizuvu {
namespace {

// What a trace line holds: positions across the screen, velocities with long
// binary fractions, and the odd short constant.
std::vector<double> GameLikeValues() {
  // The fixed seed gives all three benchmarks the same values.
  std::mt19937_64 random(7);
  std::uniform_real_distribution<double> position(0, 640), velocity(-20, 20);
  std::vector<double> values;
  for (int i = 0; i < 1024; ++i) {
    values.push_back(position(random));
    values.push_back(velocity(random));
    values.push_back(i % 2 ? 2.4 : 0.7);
  }
  return values;
}

template <typename Write>
void WriteEach(benchmark::State& state, Write write) {
  const std::vector<double> values = GameLikeValues();
  char buffer[kReal17Room];
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(write(buffer, values[i]));
    // Counts the buffer as read, so the compiler can't drop the stores of digits.
    benchmark::ClobberMemory();
    // Wraps after 3072 values (1024 rounds of three) without a division in the timed loop.
    if (++i == values.size()) i = 0;
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_RealWriteReal17(benchmark::State& state) {
  WriteEach(state, [](char* out, double value) { return WriteReal17(out, value); });
}
BENCHMARK(BM_RealWriteReal17);

void BM_RealToCharsGeneral17(benchmark::State& state) {
  WriteEach(state, [](char* out, double value) {
    return std::to_chars(out, out + kReal17Room, value, std::chars_format::general, 17).ptr;
  });
}
BENCHMARK(BM_RealToCharsGeneral17);

// The browser build's way before WriteReal17.
void BM_RealSnprintf17(benchmark::State& state) {
  // Returns a length, not an end pointer; WriteEach takes either.
  WriteEach(state, [](char* out, double value) {
    return std::snprintf(out, kReal17Room, "%.17g", value);
  });
}
BENCHMARK(BM_RealSnprintf17);

}  // namespace
}  // namespace zizuvu
