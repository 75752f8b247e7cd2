// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/driver.h"
#include "platform/console.h"

// Clears the console, then writes the fixed lines in array order with a line end after each, the
// last one included, so that whatever is written next starts on a fresh line.
void ShowBanner() {
  static constexpr const char* kLines[] = {
      "",
      "Nebulor 1.1",
      "A galaxy encounter simulator for the PC.",
      "Re-created for Linux by the Nebulor developers.",
      "This program simulates a collision between a galaxy and a",
      "huge point mass, perhaps a black hole.  It shows a side view",
      "and a top view of the event.",
      "Hit ESC to terminate display.",
      "Free software: share it, study it, change it.",
      "",
  };
  ClrScr();
  for (const char* line : kLines) {
    WriteText(line);
    WriteLineEnd();
  }
}
