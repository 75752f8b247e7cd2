// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/message.h"

#include <iostream>

namespace emu {

std::string Message(std::string_view text) { return std::string(kMessagePrefix).append(text); }

void WriteMessage(std::string_view text) { std::cerr << kMessagePrefix << text << "\n"; }

}  // namespace emu
