// SPDX-License-Identifier: GPL-3.0-or-later
// The lines the hosts write for the user, each opened by the program's name
// as command-line tools do.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace emu {

inline constexpr char kMessagePrefix[] = "nebulor: ";

// The text as a message: the prefix, then the text.
std::string Message(std::string_view text);
// The items as a message lists them: "a", "a and b", "a, b and c".
std::string ListedText(const std::vector<std::string>& items);
// Writes the text as one message line on standard error.
void WriteMessage(std::string_view text);

}  // namespace emu
