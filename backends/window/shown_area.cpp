// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/window/shown_area.h"

#include <algorithm>

#include "emulator/gui/layout.h"

namespace emu {

// Each side is cut to what shows before fitting: 1920x1080 with 800x600 shown is fitted as
// 800x600.
PixelRect ShownArea(int width, int height, const std::optional<WindowSize>& shown) {
  if (shown) {
    width = std::min(width, shown->w);
    height = std::min(height, shown->h);
  }
  return AspectArea(width, height);
}

}  // namespace emu
