// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/host/window/scaled_frame.h"

namespace platform::host {
namespace {

TEST(ScaledFrame, WholeScaleOnlyWhereTheAreaIsAnExactMultiple) {
  const struct {
    PixelRect area;
    int w, h, scale;
  } cases[] = {
      {{0, 0, 640, 480}, 640, 480, 1},  {{0, 0, 1280, 960}, 640, 480, 2},   {{240, 0, 1920, 1440}, 640, 480, 3},
      {{0, 0, 1280, 800}, 640, 400, 2}, {{0, 0, 1280, 960}, 640, 200, 0},   {{0, 0, 1281, 961}, 640, 480, 0},
      {{0, 0, 666, 500}, 640, 480, 0},  {{0, 0, 320, 240}, 640, 480, 0},    {{0, 0, 1280, 960}, 0, 0, 0},
      {{0, 0, 0, 0}, 640, 480, 0},      {{0, 0, 6400, 4800}, 640, 480, 10},
  };
  for (const auto& c : cases)
    EXPECT_EQ(WholeScale(c.area, c.w, c.h), c.scale) << c.area.w << "x" << c.area.h << " for " << c.w << "x" << c.h;
}

// Every output pixel is the colour of the picture pixel it lies in; the bytes
// past each row's end, which belong to the window, stay as they were.
TEST(ScaledFrame, EachPixelBecomesABlockOfItsColourAndThePaddingStays) {
  IndexedImage image{3, 2, {0, 1, 2, 2, 1, 0}, {}};
  ColourTable colours{};
  colours[0] = 0x000000;
  colours[1] = 0x123456;
  colours[2] = 0xFFFFFF;
  constexpr std::uint8_t kUntouched = 0xA5;
  for (const int scale : {1, 2, 3, 4, 5, 7}) {
    SCOPED_TRACE(scale);
    const int row_bytes = 3 * scale * 4;
    const int pitch = row_bytes + 12;
    std::vector<std::uint8_t> out(static_cast<std::size_t>(pitch) * 2 * scale, kUntouched);
    WriteScaled(image, colours, scale, out.data(), pitch);
    for (int y = 0; y < 2 * scale; ++y) {
      for (int x = 0; x < 3 * scale; ++x) {
        std::uint32_t got = 0;
        std::memcpy(&got, &out[static_cast<std::size_t>(y * pitch + x * 4)], 4);
        ASSERT_EQ(got, colours[image.pixels[static_cast<std::size_t>(y / scale * 3 + x / scale)]]) << x << "," << y;
      }
      for (int b = row_bytes; b < pitch; ++b) ASSERT_EQ(out[static_cast<std::size_t>(y * pitch + b)], kUntouched);
    }
  }
}

}  // namespace
}  // namespace platform::host
