// SPDX-License-Identifier: GPL-3.0-or-later
// The arithmetic of the window: where the emulated screen goes in it, where
// the text cursor goes on the screen, and when presents wait for the display.
#pragma once

#include <optional>

#include "emulator/text/text_render.h"
#include "platform/text_screen.h"

namespace emu {

// The largest 4:3 area centred in an output of this size: the monitor's
// shape, which every mode fills whatever its pixel count.
PixelRect AspectArea(int width, int height);

// Where part of a picture of picture_w x picture_h pixels lands when the
// whole picture is stretched over area.
PixelRect MapToArea(const PixelRect& area, int picture_w, int picture_h, const PixelRect& part);

// The window's first size: scale times 640x480, cut down where the
// desktop's usable area is smaller, to the largest whole scale it holds, or
// below that to the largest 4:3 size it holds.
struct FirstSize {
  int w = 0, h = 0;
  bool cut = false;
  bool operator==(const FirstSize&) const = default;
};
FirstSize FirstWindowSize(int scale, int usable_w, int usable_h);

// Presents wait for the display's refresh only when that does not hold back
// the emulator's own pacing: not unpaced, not faster than the display.
bool UseVsync(int fps, int refresh_hz);

}  // namespace emu
