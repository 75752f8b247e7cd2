// SPDX-License-Identifier: GPL-3.0-or-later
// The frame rates the rate keys walk through, slowest first, with unpaced
// (0) above the fastest.
#pragma once

namespace emu {

// The next rate up from fps: the smallest step above it, or unpaced above
// the last; unpaced stays unpaced.
int RateStepUp(int fps);
// The next rate down from fps: the largest step below it, the fastest step
// from unpaced; the slowest step stays.
int RateStepDown(int fps);

}  // namespace emu
