// SPDX-License-Identifier: GPL-3.0-or-later
// The host's entry: the command line, the choice of backend and the run.
#pragma once

namespace emu {

// Parses the command line, picks a backend and runs the program; gives the
// process exit code.
int RunHost(int argc, const char* const* argv, void (*entry)());

}  // namespace emu
