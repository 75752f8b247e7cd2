// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/driver.h"

#include "display/setup.h"
#include "display/views.h"
#include "input/field_editor.h"
#include "input/parameters.h"
#include "platform/console.h"
#include "platform/pc_memory.h"
#include "sim/state.h"

// Runs the program in a fixed order: start-up, parameter entry, a first view, then step and redraw
// until Esc.
NEBULOR_PC_MEMORY bool StopRequested = false;

void NebulorMain() {
  UpcaseKeys = false;
  InitFieldEditor();
  InstallExitHandler();
  ShowBanner();
  EnterParameters();
  SetupDisplay();
  BuildGalaxy();
  DrawViews();
  StopRequested = false;
  do {
    AdvanceStep();
    DrawViews();
    // KeyPressed guards GetKey, which would otherwise wait and stall the animation; other keys are
    // read and dropped.
    if (KeyPressed() && GetKey() == 27) StopRequested = true;
  } while (!StopRequested);
  ExitHandler();
}
