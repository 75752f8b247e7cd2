// SPDX-License-Identifier: GPL-3.0-or-later
// The text screen as UTF-8 text, for the key script's <text FILE> and for
// what a run leaves on the shell.
#pragma once

#include <string>

#include "platform/text_screen.h"

namespace emu {

// The 80x25 text screen as UTF-8 lines (code 0 as a space), trailing spaces
// trimmed; with drop_blank_tail the blank rows at the bottom are left out.
std::string TextScreenUtf8(const platform::TextScreen& text, bool drop_blank_tail);

// Writes TextScreenUtf8 of the whole screen to path, whole (WriteWholeFile);
// empty text or the error.
std::string WriteTextFile(const platform::TextScreen& text, const std::string& path);

}  // namespace emu
