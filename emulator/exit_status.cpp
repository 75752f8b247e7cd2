// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/exit_status.h"

#include "emulator/message.h"

namespace emu {

// Passes a program's own nonzero status through without a message, and turns 0 into 1 only when
// files were lost.
int ExitStatusOfRun(int program_status, const std::vector<std::string>& unsaved) {
  if (program_status != 0 || unsaved.empty()) return program_status;
  WriteMessage("exit status 1: " + ListedText(unsaved) + (unsaved.size() == 1 ? " was" : " were") + " not saved");
  return 1;
}

}  // namespace emu
