// Redrawing both views per star, alone and as one whole animation pass.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "platform/machine.h"

namespace {

class BenchHost : public platform::MachineHost {
 public:
  bool OnKeyPoll(platform::Machine&) override { return true; }
  void OnKeyWait(platform::Machine& machine) override { machine.RequestBreak(); }
  void OnPageShown(platform::Machine&) override {}
};

// A VGA machine in graphics mode with the galaxy built on its screen.
struct OpenDisplay {
  explicit OpenDisplay(std::int64_t stars) {
    SetupDisplay();
    bench::BuildBenchGalaxy(stars);
  }
  BenchHost host;
  platform::Machine machine{platform::Adapter::kVga, host};
  platform::MachineScope scope{machine};
};

void BM_DrawViews(benchmark::State& state) {
  const OpenDisplay display(state.range(0));
  for (auto _ : state) {
    DrawViews();
    benchmark::ClobberMemory();
  }
  bench::SetPerStar(state);
}

void BM_WholePass(benchmark::State& state) {
  const OpenDisplay display(state.range(0));
  for (auto _ : state) {
    AdvanceStep();
    DrawViews();
    benchmark::ClobberMemory();
  }
  bench::SetPerStar(state);
}

BENCHMARK(BM_DrawViews)->Arg(100)->Arg(1500);
BENCHMARK(BM_WholePass)->Arg(100)->Arg(1500);

}  // namespace
