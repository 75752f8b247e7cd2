// SPDX-License-Identifier: GPL-3.0-or-later
// How every desktop host ends a run: the final text screen is left on the
// shell, as a program run in a console leaves it.
#pragma once

#include "platform/text_screen.h"

namespace emu {

// Prints the text screen to standard output without its blank tail.
void PrintFinalScreen(const platform::TextScreen& text);

}  // namespace emu
