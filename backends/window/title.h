// SPDX-License-Identifier: GPL-3.0-or-later
// How the window's title reads: what the emulated PC is doing and the key
// that leaves, since in the dialog Esc is only a character. Plain ASCII:
// SDL drops a title that the C locale cannot spell.
#pragma once

#include <string>

#include "emulator/backend.h"

namespace emu {

struct WindowState {
  HostStatus status;
  bool ended = false;  // the program is over; the window shows its last screen
};

std::string WindowTitle(const WindowState& state);

}  // namespace emu
