// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/driver.h"
#include "platform/graph.h"
#include "platform/runtime.h"

namespace {
ExitProcedure remembered_exit_proc = nullptr;
}

void InstallExitHandler() {
  remembered_exit_proc = GetExitProc();
  SetExitProc(ExitHandler);
}

void ExitHandler() {
  CloseGraph();
  SetExitProc(remembered_exit_proc);
  // Whatever code the cause of the end set is discarded.
  Halt(0);
}
