// SPDX-License-Identifier: GPL-3.0-or-later
// The time step per star: the run-time choice AdvanceStep makes, each star
// path on its own, and the bound they are measured against, all in one
// binary so that their ratios hold on a noisy machine.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench/bench_support.h"
#include "sim/step.h"
#include "sim/wide_stars.h"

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

// The step with its star loop on one path, so that a narrower path can be
// measured on a CPU that has a wider one.
void BM_AdvanceStepOn(benchmark::State& state, StarPath path) {
  if (!StarPathSupported(path)) {
    state.SkipWithError("this CPU lacks the path");
    return;
  }
  bench::BuildBenchGalaxy(state.range(0), 479);
  const int n = GalaxyParams.TotalStars;
  for (auto _ : state) {
    KickDriftStarsOn(path, 1, n);
    KickDriftBodies();
    benchmark::ClobberMemory();
  }
  state.SetLabel(StarPathName(path));
  bench::SetPerStar(state);
}

// What the divider alone must do in a step: per star the two square roots
// and the two divisions of its two pulls, on the operands the step gives
// them, with nothing else around them and no result waiting on another.
// The operands are padded with ones to whole groups of eight.
constexpr int kPadded = (MaxStars + 7) / 8 * 8;

struct DividerOperands {
  alignas(64) double TargetD2[kPadded];
  alignas(64) double IntruderD2[kPadded];
  alignas(64) double TargetCube[kPadded];
  alignas(64) double IntruderCube[kPadded];
  double TargetMass, IntruderMass;
  int Stars;
};

DividerOperands Operands;

void FillOperands() {
  DividerOperands& o = Operands;
  const auto d2 = [](int k, const Body& m) {
    const double dx = StarSet.X[k] - m.X, dy = StarSet.Y[k] - m.Y, dz = StarSet.Z[k] - m.Z;
    return dx * dx + dy * dy + dz * dz + Softening;
  };
  for (int i = 0; i < kPadded; ++i) {
    const int k = i + 1;
    o.TargetD2[i] = k <= GalaxyParams.TotalStars ? d2(k, Target) : 1.0;
    o.IntruderD2[i] = k <= GalaxyParams.TotalStars ? d2(k, Intruder) : 1.0;
    o.TargetCube[i] = std::sqrt(o.TargetD2[i]) * o.TargetD2[i];
    o.IntruderCube[i] = std::sqrt(o.IntruderD2[i]) * o.IntruderD2[i];
  }
  o.TargetMass = Target.Mass;
  o.IntruderMass = Intruder.Mass;
  o.Stars = GalaxyParams.TotalStars;
}

void DividerScalar(const DividerOperands& o) {
  for (int i = 0; i < o.Stars; ++i) {
    double a = std::sqrt(o.TargetD2[i]);
    double b = std::sqrt(o.IntruderD2[i]);
    double c = o.TargetMass / o.TargetCube[i];
    double d = o.IntruderMass / o.IntruderCube[i];
    benchmark::DoNotOptimize(a);
    benchmark::DoNotOptimize(b);
    benchmark::DoNotOptimize(c);
    benchmark::DoNotOptimize(d);
  }
}

#ifdef NEBULOR_WIDE_STARS
// The empty statements keep each result in its register, so that the work is
// done without a store or a dependence between groups.
__attribute__((target("avx2"))) void DividerAvx2(const DividerOperands& o) {
  const __m256d mt = _mm256_set1_pd(o.TargetMass), mi = _mm256_set1_pd(o.IntruderMass);
  for (int i = 0; i < o.Stars; i += 4) {
    __m256d a = _mm256_sqrt_pd(_mm256_load_pd(&o.TargetD2[i]));
    __m256d b = _mm256_sqrt_pd(_mm256_load_pd(&o.IntruderD2[i]));
    __m256d c = _mm256_div_pd(mt, _mm256_load_pd(&o.TargetCube[i]));
    __m256d d = _mm256_div_pd(mi, _mm256_load_pd(&o.IntruderCube[i]));
    asm volatile("" : "+v"(a), "+v"(b), "+v"(c), "+v"(d));
  }
}

// The zero-masked square root with every lane set is the plain one, without
// GCC 12's false warning about the plain one's undefined source.
__attribute__((target("avx512f"))) void DividerAvx512(const DividerOperands& o) {
  const __m512d mt = _mm512_set1_pd(o.TargetMass), mi = _mm512_set1_pd(o.IntruderMass);
  for (int i = 0; i < o.Stars; i += 8) {
    __m512d a = _mm512_maskz_sqrt_pd(0xFF, _mm512_load_pd(&o.TargetD2[i]));
    __m512d b = _mm512_maskz_sqrt_pd(0xFF, _mm512_load_pd(&o.IntruderD2[i]));
    __m512d c = _mm512_div_pd(mt, _mm512_load_pd(&o.TargetCube[i]));
    __m512d d = _mm512_div_pd(mi, _mm512_load_pd(&o.IntruderCube[i]));
    asm volatile("" : "+v"(a), "+v"(b), "+v"(c), "+v"(d));
  }
}
#endif

void Divider(StarPath path, const DividerOperands& o) {
#ifdef NEBULOR_WIDE_STARS
  if (path == StarPath::kAvx512) return DividerAvx512(o);
  if (path == StarPath::kAvx2) return DividerAvx2(o);
#endif
  DividerScalar(o);
}

void RunDivider(benchmark::State& state, StarPath path) {
  bench::BuildBenchGalaxy(state.range(0), 479);
  FillOperands();
  for (auto _ : state) Divider(path, Operands);
  state.SetLabel(StarPathName(path));
  bench::SetPerStar(state);
}

// The bound in the widest vectors the CPU has, the width AdvanceStep takes.
void BM_DividerBound(benchmark::State& state) { RunDivider(state, WidestStarPath()); }

void BM_DividerBoundOn(benchmark::State& state, StarPath path) {
  if (!StarPathSupported(path)) {
    state.SkipWithError("this CPU lacks the path");
    return;
  }
  RunDivider(state, path);
}

BENCHMARK_CAPTURE(BM_AdvanceStepOn, scalar, StarPath::kScalar)->Arg(100)->Arg(1500);
BENCHMARK_CAPTURE(BM_AdvanceStepOn, avx2, StarPath::kAvx2)->Arg(100)->Arg(1500);
BENCHMARK_CAPTURE(BM_DividerBoundOn, avx2, StarPath::kAvx2)->Arg(100)->Arg(1500);
BENCHMARK(BM_AdvanceStep)->Arg(100)->Arg(1500);
BENCHMARK(BM_DividerBound)->Arg(100)->Arg(1500);

}  // namespace
