// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "backends/window/scaled_frame.h"

namespace emu {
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

// Over a window that shows one frame, writing only what the next changed
// leaves the window as writing the next whole would: stars that move, appear
// and go, at the row's ends and in a short last span, at every scale.
TEST(ScaledFrame, WritingTheChangesLeavesWhatWritingTheWholeFrameWould) {
  constexpr int kWidth = 70, kHeight = 9;  // a last span shorter than the others
  ColourTable colours{};
  for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = 0x010203u * static_cast<std::uint32_t>(i);
  std::mt19937 random(7);
  for (const int scale : {1, 2, 3, 5}) {
    SCOPED_TRACE(scale);
    IndexedImage before{kWidth, kHeight, std::vector<std::uint8_t>(kWidth * kHeight, 0), {}};
    const int pitch = kWidth * scale * 4 + 8;
    std::vector<std::uint8_t> window(static_cast<std::size_t>(pitch) * kHeight * scale, 0xA5);
    WriteScaled(before, colours, scale, window.data(), pitch);
    for (int frame = 0; frame < 20; ++frame) {
      IndexedImage image = before;
      for (int star = 0; star < 6; ++star) {
        const auto at = static_cast<std::size_t>(random() % (kWidth * kHeight));
        image.pixels[at] = static_cast<std::uint8_t>(random() % 16);
      }
      image.pixels[0] = static_cast<std::uint8_t>(frame);                         // the first pixel
      image.pixels[kWidth * kHeight - 1] = static_cast<std::uint8_t>(frame + 1);  // the last
      if (frame == 10) image = before;                                            // nothing changed
      std::vector<std::uint8_t> whole(window.size(), 0xA5);
      WriteScaled(image, colours, scale, whole.data(), pitch);
      WriteScaledChanges(before, image, colours, scale, window.data(), pitch);
      ASSERT_EQ(window, whole) << "frame " << frame;
      before = image;
    }
  }
}

}  // namespace
}  // namespace emu
