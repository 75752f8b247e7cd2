// SPDX-License-Identifier: GPL-3.0-or-later
// Text typed by a user, made fit for a one-line message.
#pragma once

#include <string>
#include <string_view>

namespace emu {

// The text with its control characters written as C escapes (\n, \t, \x1b),
// so that a message that shows it stays one line whatever was typed.
std::string EscapedText(std::string_view text);

}  // namespace emu
