// SPDX-License-Identifier: GPL-3.0-or-later
// The form every picture of the emulated screen takes on its way to a file
// or a backend: colour numbers and the palette they stand for.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics_device.h"

namespace emu {

// A picture in colour numbers with the palette they stand for.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<std::uint8_t> pixels;  // row by row
  std::vector<platform::Rgb> palette;
};

}  // namespace emu
