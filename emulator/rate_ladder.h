// SPDX-License-Identifier: GPL-3.0-or-later
// The frame rates the rate keys walk through, slowest first, with unpaced
// (0) above the fastest.
#pragma once

#include <array>

namespace emu {

// Even steps on a logarithmic scale, through the rates monitors run at;
// --help lists them as they are.
inline constexpr std::array kRateSteps = {1, 2, 5, 10, 15, 20, 25, 30, 50, 60, 75, 100, 120, 144, 240};

// The next rate up from fps: the smallest step above it, or unpaced above
// the last; unpaced stays unpaced.
int RateStepUp(int fps);
// The next rate down from fps: the largest step below it, the fastest step
// from unpaced; the slowest step stays.
int RateStepDown(int fps);

}  // namespace emu
