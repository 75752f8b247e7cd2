// SPDX-License-Identifier: GPL-3.0-or-later
// How a run's exit status tells what the program's own does not: that a file
// the command line asked for was lost.
#pragma once

#include <string>
#include <vector>

namespace emu {

// The exit status of a run whose program ended with program_status and left
// unsaved the files the command line asked for (Emulator::Unsaved): 1 in
// place of 0 when there are any, named in one line on standard error.
int ExitStatusOfRun(int program_status, const std::vector<std::string>& unsaved);

}  // namespace emu
