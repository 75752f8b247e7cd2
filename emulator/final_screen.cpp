// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/final_screen.h"

#include "emulator/capture/text_dump.h"
#include "emulator/standard_output.h"

namespace emu {

// Encodes the screen as UTF-8 text and hands it to standard output in a single write.
void PrintFinalScreen(const platform::TextScreen& text) { WriteStandardOutput(TextScreenUtf8(text, true)); }

}  // namespace emu
