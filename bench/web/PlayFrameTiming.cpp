// The play frame benchmark for WebAssembly, run under node: frames a second
// of the demo's level 1, as bench/PlayBench.cpp measures natively. Built with
// and without Asyncify (bench/web-measure.sh) to show what Asyncify costs; its
// host can hand control back at Sync as the browser host does, every
// `argv[1]` frames (0: never, and the instrumentation is all that costs).
#include <emscripten.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../DemoBench.h"
#include "play/Play.h"
#include "play/PlayFrame.h"

namespace zizuvu {
namespace {

class YieldingHost : public HeadlessHost {
 public:
  void Sync(Machine& machine) override {
    HeadlessHost::Sync(machine);
    if (yieldEvery > 0 && ++syncs % yieldEvery == 0) emscripten_sleep(0);
  }
  int yieldEvery = 0;
  long syncs = 0;
};

double FramesPerSecond(DemoBench<YieldingHost>& bench, int frames) {
  const double start = emscripten_get_now();
  for (int i = 0; i < frames; ++i) {
    if (PlayFrame(bench.game) == FrameEnd::Next) continue;
    if (bench.game.state.Level != 1) bench.StartLevel();
    ServeBall(bench.game);
  }
  return frames / ((emscripten_get_now() - start) / 1000.0);
}

}  // namespace
}  // namespace zizuvu

int main(int argc, char** argv) {
  zizuvu::DemoBench<zizuvu::YieldingHost> bench;
  bench.host.yieldEvery = argc > 1 ? std::atoi(argv[1]) : 0;
  bench.StartLevel();
  zizuvu::ServeBall(bench.game);
  std::vector<double> runs;
  for (int run = 0; run < 7; ++run)
    runs.push_back(zizuvu::FramesPerSecond(bench, 20000));
  std::sort(runs.begin(), runs.end());
  std::printf("play_frames_per_second median=%.0f best=%.0f\n", runs[runs.size() / 2], runs.back());
}
