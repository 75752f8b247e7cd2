// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/pixels.h"

namespace test_support {

// Turns text drawings and device pages into sets of (x, y) pairs, so that expected and drawn
// pixels compare as sets whatever order they were made in. Art takes size / 2 as the origin, so
// five characters span -2 to 2.
Pixels Art(const std::vector<std::string>& rows) {
  Pixels p;
  const int cy = static_cast<int>(rows.size()) / 2;
  for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
    const int cx = static_cast<int>(rows[r].size()) / 2;
    for (int c = 0; c < static_cast<int>(rows[r].size()); ++c)
      if (rows[r][c] == 'X') p.insert({c - cx, r - cy});
  }
  return p;
}

Pixels Moved(const Pixels& shape, int x, int y) {
  Pixels p;
  for (const auto& [dx, dy] : shape) p.insert({x + dx, y + dy});
  return p;
}

std::uint8_t PixelAt(const platform::GraphicsDevice& device, int page, int x, int y) {
  // Pages run row by row: at width 640, (3, 2) is index 2 * 640 + 3 = 1283.
  return device.Page(page)[static_cast<std::size_t>(y * device.Mode().width + x)];
}

Pixels Lit(const platform::GraphicsDevice& device, int page) {
  Pixels lit;
  for (int y = 0; y < device.Mode().height; ++y)
    for (int x = 0; x < device.Mode().width; ++x)
      if (PixelAt(device, page, x, y) != 0) lit.insert({x, y});
  return lit;
}

}  // namespace test_support
