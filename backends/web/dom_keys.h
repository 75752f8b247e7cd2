// SPDX-License-Identifier: GPL-3.0-or-later
// What a key pressed on the page means. The browser names keys as
// KeyboardEvent.key does ("Enter", "ArrowLeft", "a", "é"); they are mapped
// onto the window's keys, so that the page takes every key as the window
// does, through the one table of the PC's keys.
#pragma once

#include <string_view>
#include <vector>

#include "emulator/gui/keys.h"

namespace emu {

// The window key a KeyboardEvent.key value names; kOther for printable
// characters other than letters and for keys the PC lacks.
WindowKey DomWindowKey(std::string_view key);

// What a key-down does: nothing, one action, or the characters it types.
std::vector<KeyAction> DomKeyActions(std::string_view key, const WindowModifiers& modifiers);

}  // namespace emu
