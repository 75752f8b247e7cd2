// SPDX-License-Identifier: GPL-3.0-or-later
// A size of the window, in pixels.
#pragma once

namespace emu {

struct WindowSize {
  int w = 0, h = 0;
};

}  // namespace emu
