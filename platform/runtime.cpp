// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime.h"

namespace {

ExitProcedure exit_proc = nullptr;

}  // namespace

ExitProcedure GetExitProc() { return exit_proc; }
void SetExitProc(ExitProcedure p) { exit_proc = p; }

void Halt(std::int16_t code) {
  // Each procedure is taken off the chain before it runs, so it runs once
  // even when it ends by calling Halt itself; that inner Halt goes on with
  // whatever the procedure registered in its place.
  while (exit_proc != nullptr) {
    const ExitProcedure p = exit_proc;
    exit_proc = nullptr;
    p();
  }
  throw platform::ProgramEnded{code};
}

namespace platform {

void ResetRuntime() { exit_proc = nullptr; }

}  // namespace platform
