// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/cursor_blink.h"

#include "emulator/text/text_render.h"

namespace emu {

// Keeps the phase last drawn, so DueAt holds only until ShowAt next records it; without a cursor,
// nothing is due.
bool CursorBlink::ShowAt(bool cursor, HostTime at) {
  shown_ = cursor && CursorBlinkShown(at);
  return shown_;
}

bool CursorBlink::DueAt(bool cursor, HostTime at) const { return cursor && CursorBlinkShown(at) != shown_; }

}  // namespace emu
