// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated PC's run-time library: the exit-procedure chain and Halt.
// Every end of the program, whoever causes it, goes through Halt, which runs
// the registered exit procedures and then ends the program with its code.
#pragma once

#include <cstdint>

using ExitProcedure = void (*)();

// The exit procedure registered now (nullptr when there is none).
ExitProcedure GetExitProc();
// Registers p in place of the current exit procedure.
void SetExitProc(ExitProcedure p);

// Runs the exit procedure chain (each procedure once, newest first; one may
// register the one it replaced) and ends the program with code. Halt called
// from inside an exit procedure goes on with the chain, and its code is the
// one the program ends with.
[[noreturn]] void Halt(std::int16_t code);

namespace platform {

// Thrown by Halt once the chain has run; caught only by the host's runner,
// which turns it into the process exit code. Not a std::exception on purpose,
// so that no handler in the program can swallow an end.
struct ProgramEnded {
  int exit_code;
};

// Forgets every registered exit procedure (a new program run starts clean).
void ResetRuntime();

}  // namespace platform
