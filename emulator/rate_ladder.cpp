// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/rate_ladder.h"

#include <algorithm>

namespace emu {

// Finds the neighbouring rate by binary search, so kRateSteps must stay in ascending order; a rate
// between two steps, such as 40, goes up to 50 or down to 30.
int RateStepUp(int fps) {
  if (fps == 0) return 0;
  const auto* above = std::upper_bound(kRateSteps.begin(), kRateSteps.end(), fps);
  return above == kRateSteps.end() ? 0 : *above;
}

int RateStepDown(int fps) {
  if (fps == 0) return kRateSteps.back();
  const auto* below = std::lower_bound(kRateSteps.begin(), kRateSteps.end(), fps);
  return below == kRateSteps.begin() ? kRateSteps.front() : *(below - 1);
}

}  // namespace emu
