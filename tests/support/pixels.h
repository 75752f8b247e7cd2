// SPDX-License-Identifier: GPL-3.0-or-later
// Sets of pixels, for comparing what was drawn with what a test expects.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics_device.h"

namespace test_support {

using Pixels = std::set<std::pair<int, int>>;

// Rows of 'X' and '.', centred on the middle character of the middle row.
Pixels Art(const std::vector<std::string>& rows);

// The shape moved so that its centre lands on (x, y).
Pixels Moved(const Pixels& shape, int x, int y);

// The colour number stored for a pixel of a page of an open device.
std::uint8_t PixelAt(const platform::GraphicsDevice& device, int page, int x, int y);

// Every pixel of a page that is not black.
Pixels Lit(const platform::GraphicsDevice& device, int page);

}  // namespace test_support
