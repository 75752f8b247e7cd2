// SPDX-License-Identifier: GPL-3.0-or-later
// Text said to the user cut into lines that fit a screen of a given width,
// so that no word of it goes past the edge.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace emu {

// The UTF-8 text in lines of at most width characters, broken at spaces; a
// word wider than a line (a long path) is broken where the line ends. A
// character is a code point: the messages are in scripts one cell wide.
std::vector<std::string> WrappedLines(std::string_view text, int width);

}  // namespace emu
