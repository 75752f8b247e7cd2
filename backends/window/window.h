// SPDX-License-Identifier: GPL-3.0-or-later
// The window backend's factory; nothing of SDL shows here.
#pragma once

#include <memory>
#include <string>

#include "emulator/backend.h"
#include "emulator/command_line/options.h"

namespace emu {

// Gives nullptr and the reason when no window can be had.
std::unique_ptr<Backend> MakeWindowBackend(const Options& options, std::string& error);

// Shows a line in a message box on the desktop and waits until it is
// dismissed; nothing happens when no desktop display is set.
void ShowMessageBox(const std::string& line);

}  // namespace emu
