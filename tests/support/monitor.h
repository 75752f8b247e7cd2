// SPDX-License-Identifier: GPL-3.0-or-later
// A picture as a 640x480 monitor shows it, whatever the mode's pixel count.
#pragma once

#include <cstddef>
#include <vector>

#include "platform/graphics_device.h"

namespace test_support {

// The colours shown, row by row: row y shows the picture's row
// y * height / 480, column x its column x * width / 640. Picture is any
// indexed image with width, height, pixels and palette.
template <class Picture>
std::vector<platform::Rgb> OnMonitor(const Picture& picture) {
  std::vector<platform::Rgb> shown;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      shown.push_back(picture.palette.at(picture.pixels[static_cast<std::size_t>(
          y * picture.height / 480 * picture.width + x * picture.width / 640)]));
  return shown;
}

}  // namespace test_support
