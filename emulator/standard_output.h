// SPDX-License-Identifier: GPL-3.0-or-later
// Standard output as command-line tools treat it: what could not be written
// there is an error of the run, not lost in silence.
#pragma once

#include <string_view>

namespace emu {

// Writes bytes to standard output, after what stdio holds, keeping the
// reason of the first failure, which stdio itself forgets. An ending signal
// (EndingSignalWaiting) breaks the writing off, and is no failure.
void WriteStandardOutput(std::string_view bytes);

// Flushes and closes standard output at the end of a run that ends with
// status: when anything written there was lost, says why in one line on
// standard error and gives 1 for a status of 0.
int CloseStandardOutput(int status);

}  // namespace emu
