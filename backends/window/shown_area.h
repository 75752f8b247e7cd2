// SPDX-License-Identifier: GPL-3.0-or-later
// Where the emulated screen goes in the window's drawing.
#pragma once

#include <optional>

#include "backends/window/window_size.h"
#include "emulator/text/text_render.h"

namespace emu {

// The 4:3 area of a drawing of width x height, where the window shows only
// shown of it (on X without a window manager, a full-screen request leaves
// the window as it was while SDL draws for the whole screen).
PixelRect ShownArea(int width, int height, const std::optional<WindowSize>& shown);

}  // namespace emu
