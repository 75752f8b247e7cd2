// SPDX-License-Identifier: GPL-3.0-or-later
// What draws the frames into the window: a graphics card's renderer, or the
// processor straight into the window's own pixels.
#pragma once

#include <optional>

#include "backends/window/cursor_blink.h"
#include "backends/window/frame_hold.h"
#include "backends/window/window_size.h"
#include "platform/graphics_device.h"

namespace emu {

// The text cursor's block, in the light grey of the text.
constexpr platform::Rgb kCursorColour{170, 170, 170};

class Painter {
 public:
  Painter() = default;
  Painter(const Painter&) = delete;
  Painter& operator=(const Painter&) = delete;
  virtual ~Painter() = default;

  // Draws the frame and the cursor in its phase now; shown is how much of
  // SDL's drawing the window shows.
  virtual void Paint(FrameHold& frames, CursorBlink& blink, const std::optional<WindowSize>& shown) = 0;
  // Draws the cursor's block alone, in its phase now, where nothing else
  // changed; false where only a full drawing will do.
  virtual bool PaintBlink(const FrameHold& frames, CursorBlink& blink) = 0;
  // Whether presents wait for the display's refresh.
  virtual void SetVsync(bool vsync) = 0;
};

}  // namespace emu
