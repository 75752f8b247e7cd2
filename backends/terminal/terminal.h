// SPDX-License-Identifier: GPL-3.0-or-later
// The terminal backend's factory; nothing of ncurses and chafa shows here.
#pragma once

#include <memory>
#include <string>

#include "emulator/backend.h"
#include "emulator/command_line/options.h"

namespace emu {

// Gives nullptr and the reason when no terminal can be had.
std::unique_ptr<Backend> MakeTerminalBackend(const Options& options, std::string& error);

}  // namespace emu
