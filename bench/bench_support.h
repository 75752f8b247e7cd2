// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks share: a machine's host that never waits, the same
// galaxy for each star count, with an intruder on its way in, and the time
// per star as a counter.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>

#include "display/globals.h"
#include "platform/machine.h"
#include "sim/state.h"

namespace bench {

// A host that never holds the program up: a key poll is answered by the
// keyboard as it is, and a wait for a key ends in a user break.
class BenchHost : public platform::MachineHost {
 public:
  bool OnKeyPoll(platform::Machine&) override { return true; }
  void OnKeyWait(platform::Machine& machine) override { machine.RequestBreak(); }
  void OnPageShown(platform::Machine&) override {}
};

// Builds 100 stars (10 x 10) or 1500 (30 x 50) on the current screen height;
// max_y replaces it first when given.
inline void BuildBenchGalaxy(std::int64_t stars, std::int16_t max_y = 0) {
  if (max_y != 0) DisplayGeometry.MaxY = max_y;
  const bool small = stars == 100;
  GalaxyParams.Spokes = small ? 10 : 30;
  GalaxyParams.StarsPerSpoke = small ? 10 : 50;
  GalaxyParams.TotalStars = static_cast<std::int16_t>(GalaxyParams.Spokes * GalaxyParams.StarsPerSpoke);
  Intruder = Body{-60, 25, 8, 0.4, -0.15, -0.05, 0.75};
  BuildGalaxy();
}

inline void SetPerStar(benchmark::State& state) {
  state.counters["per_star"] =
      benchmark::Counter(static_cast<double>(GalaxyParams.TotalStars),
                         benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

}  // namespace bench
