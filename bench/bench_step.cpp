// SPDX-License-Identifier: GPL-3.0-or-later
// The time step per star: the run-time choice AdvanceStep makes against the
// scalar loop, in one binary so that their ratio holds on a noisy machine.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"
#include "sim/step.h"

namespace {

void BM_AdvanceStep(benchmark::State& state) {
  bench::BuildBenchGalaxy(state.range(0), 479);
  for (auto _ : state) {
    AdvanceStep();
    benchmark::ClobberMemory();
  }
  state.SetLabel(StarPathName(WidestStarPath()));
  bench::SetPerStar(state);
}

void BM_AdvanceStepScalar(benchmark::State& state) {
  bench::BuildBenchGalaxy(state.range(0), 479);
  const int n = GalaxyParams.TotalStars;
  for (auto _ : state) {
    KickDriftStars(1, n);
    KickDriftBodies();
    benchmark::ClobberMemory();
  }
  bench::SetPerStar(state);
}

BENCHMARK(BM_AdvanceStepScalar)->Arg(100)->Arg(1500);
BENCHMARK(BM_AdvanceStep)->Arg(100)->Arg(1500);

}  // namespace
