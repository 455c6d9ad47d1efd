#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "host/store/Store.h"

// Taking runs off a full hall's boards and putting them back, beside adding
// a run to it: ZIZUVU_BENCH_HALL names the hall (bench/hall-unrank.sh fills
// one), ZIZUVU_BENCH_LONG_RUN its run of many games. Skipped without them.
namespace zizuvu {
namespace {

// The hall and its run of many games, its last; none without them.
struct BenchHall {
  std::unique_ptr<Store> store;
  std::int64_t longRun = 0;

  // Runs from the middle of the hall on, one for each iteration.
  std::vector<std::int64_t> MiddleRuns(int count) const {
    return store->RunIdsAfter(longRun / 2, count);
  }
};

std::optional<BenchHall> OpenBenchHall(benchmark::State& state) {
  const char* where = std::getenv("ZIZUVU_BENCH_HALL");
  const char* longRun = std::getenv("ZIZUVU_BENCH_LONG_RUN");
  if (where == nullptr || longRun == nullptr) {
    state.SkipWithError("ZIZUVU_BENCH_HALL names no hall: run bench/hall-unrank.sh");
    return std::nullopt;
  }
  return BenchHall{OpenStore(where), std::atoll(longRun)};
}

// The peer: a new run of one game, ranked and placed after its score's.
void BM_StoreAddRun(benchmark::State& state) {
  const std::optional<BenchHall> hall = OpenBenchHall(state);
  if (!hall) return;
  Store* store = hall->store.get();
  // Distinct from the runs of an earlier round on the same hall.
  const std::string round = std::to_string(store->Generation());
  int made = 0;
  for (auto _ : state) {
    const std::string name = "bench run " + std::to_string(made++) + " " + round;
    StoredGame game;
    game.score = 300;
    game.level = 5;
    game.identity = name;
    NewRun run{.identity = name, .version = "1.0.0", .received = 1'800'000'000};
    run.recording = name;
    run.games = {game};
    benchmark::DoNotOptimize(store->AddRun(run));
  }
}
BENCHMARK(BM_StoreAddRun)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_StoreHideRun(benchmark::State& state) {
  const std::optional<BenchHall> hall = OpenBenchHall(state);
  if (!hall) return;
  Store* store = hall->store.get();
  const std::vector<std::int64_t> runs = hall->MiddleRuns(100);
  std::size_t next = 0;
  for (auto _ : state) {
    const std::int64_t run = runs.at(next++ % runs.size());
    benchmark::DoNotOptimize(store->SetRunHidden(run, true));
    state.PauseTiming();
    store->SetRunHidden(run, false);
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StoreHideRun)->Iterations(100)->Unit(benchmark::kMillisecond);

void BM_StoreShowRun(benchmark::State& state) {
  const std::optional<BenchHall> hall = OpenBenchHall(state);
  if (!hall) return;
  Store* store = hall->store.get();
  const std::vector<std::int64_t> runs = hall->MiddleRuns(100);
  std::size_t next = 0;
  for (auto _ : state) {
    const std::int64_t run = runs.at(next++ % runs.size());
    state.PauseTiming();
    store->SetRunHidden(run, true);
    state.ResumeTiming();
    benchmark::DoNotOptimize(store->SetRunHidden(run, false));
  }
}
BENCHMARK(BM_StoreShowRun)->Iterations(100)->Unit(benchmark::kMillisecond);

// The run of many games: every board looks at each of them.
void BM_StoreHideAndShowLongRun(benchmark::State& state) {
  const std::optional<BenchHall> hall = OpenBenchHall(state);
  if (!hall) return;
  for (auto _ : state) {
    benchmark::DoNotOptimize(hall->store->SetRunHidden(hall->longRun, true));
    benchmark::DoNotOptimize(hall->store->SetRunHidden(hall->longRun, false));
  }
}
BENCHMARK(BM_StoreHideAndShowLongRun)->Iterations(10)->Unit(benchmark::kMillisecond);

// Last: each iteration deletes another run for good.
void BM_StoreDeleteRun(benchmark::State& state) {
  const std::optional<BenchHall> hall = OpenBenchHall(state);
  if (!hall) return;
  Store* store = hall->store.get();
  const std::vector<std::int64_t> runs = hall->MiddleRuns(100);
  std::size_t next = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(store->DeleteRun(runs.at(next++)));
}
BENCHMARK(BM_StoreDeleteRun)->Iterations(100)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zizuvu
