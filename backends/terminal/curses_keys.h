// SPDX-License-Identifier: GPL-3.0-or-later
// The keys ncurses reads from the terminal, handed to the decoder.
#pragma once

#include "backends/terminal/input_decoder.h"
#include "backends/terminal/keys.h"
#include "emulator/backend.h"

namespace emu {

// Hands the decoder what ncurses has read, each character or key with the
// time it was read, and tells it once nothing more is waiting; true when
// anything was delivered. Stops at a user break, leaving the rest unread.
bool ReadTerminalKeys(InputSink& sink, const TerminalKeyCodes& codes, TerminalInputDecoder& decoder);

}  // namespace emu
