#include <gtest/gtest.h>

#include <vector>

#include "platform/host/terminal_picture.h"

namespace {

using platform::host::FramePalette;
using platform::host::ShrinkKeepingLight;
using platform::host::ToRgba;

TEST(TerminalPicture, LoneStarSurvivesALargeReduction) {
  const auto palette = FramePalette(16);
  std::vector<std::uint8_t> frame(640 * 200, 0);
  frame[101 * 640 + 321] = 15;
  const auto small = ShrinkKeepingLight(frame, 640, 200, 128, 40, palette);
  ASSERT_EQ(small.size(), 128u * 40u);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 128; ++x)
      EXPECT_EQ(small[y * 128 + x], (x == 64 && y == 20) ? 15 : 0) << x << "," << y;
}

TEST(TerminalPicture, BrightestColourOfACellWins) {
  const auto palette = FramePalette(16);
  // Light grey (7) is brighter than dark grey (8) despite its lower number;
  // yellow (14) beats blue (1).
  const std::vector<std::uint8_t> frame = {8, 7, 1, 14,
                                           0, 0, 0, 0};
  EXPECT_EQ(ShrinkKeepingLight(frame, 4, 2, 2, 1, palette), (std::vector<std::uint8_t>{7, 14}));
}

TEST(TerminalPicture, TwoColourModeAndEnlarging) {
  const auto palette = FramePalette(2);
  const std::vector<std::uint8_t> frame = {0, 1};
  EXPECT_EQ(ShrinkKeepingLight(frame, 2, 1, 4, 2, palette), (std::vector<std::uint8_t>{0, 0, 1, 1, 0, 0, 1, 1}));
}

TEST(TerminalPicture, RgbaRepeatsEachPixelAsABlock) {
  const auto palette = FramePalette(16);
  const std::vector<std::uint8_t> pixels = {4, 15};  // red, white
  const auto rgba = ToRgba(pixels, 2, 2, 2, palette);
  const std::vector<std::uint8_t> red = {170, 0, 0, 255};
  const std::vector<std::uint8_t> white = {255, 255, 255, 255};
  std::vector<std::uint8_t> row;
  for (const auto* c : {&red, &red, &white, &white}) row.insert(row.end(), c->begin(), c->end());
  std::vector<std::uint8_t> expected = row;
  expected.insert(expected.end(), row.begin(), row.end());
  EXPECT_EQ(rgba, expected);
}

}  // namespace
