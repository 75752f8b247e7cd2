// SPDX-License-Identifier: GPL-3.0-or-later
// The text cursor's blink as the window last drew it. Its phase counts from
// the host clock's epoch, as the recordings' does.
#pragma once

#include "emulator/backend.h"

namespace emu {

class CursorBlink {
 public:
  // Whether a drawing made at `at` shows the cursor, where there is one:
  // what the window shows from then on.
  bool ShowAt(bool cursor, HostTime at);
  // The cursor is due in the other phase than the window shows it.
  bool DueAt(bool cursor, HostTime at) const;

 private:
  bool shown_ = false;
};

}  // namespace emu
