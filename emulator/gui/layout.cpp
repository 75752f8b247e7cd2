// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/gui/layout.h"

#include <algorithm>
#include <cstdint>

namespace emu {

// Does the window's arithmetic in whole pixels and keeps no state. AspectArea fits a 4:3 area into
// an output, MapToArea places part of a picture within an area, and FirstWindowSize falls back on
// AspectArea when not even 640x480 fits.
PixelRect AspectArea(int width, int height) {
  if (width <= 0 || height <= 0) return {};
  // Wider than 4:3: full height, bars left and right; else full width.
  if (static_cast<std::int64_t>(width) * 3 > static_cast<std::int64_t>(height) * 4) {
    // For 1920x1080, w is 1440 and each bar is 240 wide.
    const int w = static_cast<int>(static_cast<std::int64_t>(height) * 4 / 3);
    return {(width - w) / 2, 0, w, height};
  }
  const int h = static_cast<int>(static_cast<std::int64_t>(width) * 3 / 4);
  return {0, (height - h) / 2, width, h};
}

PixelRect MapToArea(const PixelRect& area, int picture_w, int picture_h, const PixelRect& part) {
  // Edges map separately so that neighbouring parts meet without gaps.
  const auto edge = [](int origin, int size, int picture_size, int at) {
    // The product is taken in 64 bits before the division; picture_size must not be zero.
    return origin + static_cast<int>(static_cast<std::int64_t>(at) * size / picture_size);
  };
  const int x1 = edge(area.x, area.w, picture_w, part.x);
  // Three parts of a picture 3 wide, stretched over 100, get edges 0, 33, 66 and 100, so their
  // widths are 33, 33 and 34.
  const int x2 = edge(area.x, area.w, picture_w, part.x + part.w);
  const int y1 = edge(area.y, area.h, picture_h, part.y);
  const int y2 = edge(area.y, area.h, picture_h, part.y + part.h);
  return {x1, y1, x2 - x1, y2 - y1};
}

FirstSize FirstWindowSize(int scale, int usable_w, int usable_h) {
  if (640 * scale <= usable_w && 480 * scale <= usable_h) return {640 * scale, 480 * scale, false};
  // A usable area of 1500x1000 holds scale 2, so a request for 3 becomes 1280x960.
  const int fitting = std::min(usable_w / 640, usable_h / 480);
  if (fitting >= 1) return {640 * fitting, 480 * fitting, true};
  const PixelRect area = AspectArea(usable_w, usable_h);
  return {area.w, area.h, true};
}

// A refresh rate of zero or less counts as 60 Hz.
bool UseVsync(int fps, int refresh_hz) { return fps > 0 && fps <= (refresh_hz > 0 ? refresh_hz : 60); }

}  // namespace emu
