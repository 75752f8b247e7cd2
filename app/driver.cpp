// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/driver.h"

#include "display/setup.h"
#include "display/views.h"
#include "input/field_editor.h"
#include "input/parameters.h"
#include "platform/console.h"
#include "sim/state.h"

bool StopRequested = false;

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
    if (KeyPressed() && GetKey() == 27) StopRequested = true;
  } while (!StopRequested);
  ExitHandler();
}
