// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/rate_ladder.h"

#include <algorithm>
#include <array>

namespace emu {

namespace {

// Even steps on a logarithmic scale, through the rates monitors run at.
constexpr std::array kSteps = {1, 2, 5, 10, 15, 20, 25, 30, 50, 60, 75, 100, 120, 144, 240};

}  // namespace

int RateStepUp(int fps) {
  if (fps == 0) return 0;
  const auto* above = std::upper_bound(kSteps.begin(), kSteps.end(), fps);
  return above == kSteps.end() ? 0 : *above;
}

int RateStepDown(int fps) {
  if (fps == 0) return kSteps.back();
  const auto* below = std::lower_bound(kSteps.begin(), kSteps.end(), fps);
  return below == kSteps.begin() ? kSteps.front() : *(below - 1);
}

}  // namespace emu
