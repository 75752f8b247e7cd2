#include <gtest/gtest.h>

#include <vector>

#include "platform/host/terminal/picture.h"

namespace {

using platform::host::DrawFrame;
using platform::host::FramePalette;
using platform::host::NewPictureCanvas;
using platform::host::PictureStyle;
using platform::host::ShrinkKeepingLight;
using platform::host::ToRgba;

TEST(TerminalPicture, LoneStarSurvivesALargeReduction) {
  const auto palette = FramePalette(16);
  std::vector<std::uint8_t> frame(640 * 200, 0);
  frame[101 * 640 + 321] = 15;
  const auto small = ShrinkKeepingLight(frame, 640, 200, 128, 40, palette);
  ASSERT_EQ(small.size(), 128u * 40u);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 128; ++x) EXPECT_EQ(small[y * 128 + x], (x == 64 && y == 20) ? 15 : 0) << x << "," << y;
}

TEST(TerminalPicture, BrightestColourOfACellWins) {
  const auto palette = FramePalette(16);
  // Light grey (7) is brighter than dark grey (8) despite its lower number;
  // yellow (14) beats blue (1).
  const std::vector<std::uint8_t> frame = {8, 7, 1, 14, 0, 0, 0, 0};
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

// A 640x200 frame with a border and one star, as an 80x24 terminal shows it.
TEST(TerminalPicture, BrailleCellsShowEveryLitDot) {
  std::vector<std::uint8_t> frame(640 * 200, 0);
  for (int x = 0; x < 640; ++x) frame[x] = frame[199 * 640 + x] = 15;
  for (int y = 0; y < 200; ++y) frame[y * 640] = frame[y * 640 + 639] = 15;
  frame[101 * 640 + 321] = 14;
  const PictureStyle style;
  ChafaCanvas* canvas = NewPictureCanvas(64, 24, style);
  ASSERT_NE(canvas, nullptr);
  DrawFrame(canvas, style, frame, 640, 200, 16);
  // Dots 1 2 3 7 run down the left of a cell, 4 5 6 8 down its right.
  EXPECT_EQ(chafa_canvas_get_char_at(canvas, 0, 0), 0x284Fu);    // left column and top row
  EXPECT_EQ(chafa_canvas_get_char_at(canvas, 63, 0), 0x28B9u);   // right column and top row
  EXPECT_EQ(chafa_canvas_get_char_at(canvas, 0, 23), 0x28C7u);   // left column and bottom row
  EXPECT_EQ(chafa_canvas_get_char_at(canvas, 63, 23), 0x28F8u);  // right column and bottom row
  EXPECT_EQ(chafa_canvas_get_char_at(canvas, 30, 0), 0x2809u);   // top row
  EXPECT_EQ(chafa_canvas_get_char_at(canvas, 0, 10), 0x2847u);   // left column
  // The star: dot (64, 48) of 128x96 is the top left dot of cell (32, 12).
  EXPECT_EQ(chafa_canvas_get_char_at(canvas, 32, 12), 0x2801u);
  gint fg = 0;
  gint bg = 0;
  chafa_canvas_get_colors_at(canvas, 32, 12, &fg, &bg);
  EXPECT_EQ(fg, 0xFFFF55) << "yellow";
  for (int y = 1; y < 23; ++y)
    for (int x = 1; x < 63; ++x) {
      if (x == 32 && y == 12) continue;
      const gunichar c = chafa_canvas_get_char_at(canvas, x, y);
      EXPECT_TRUE(c == ' ' || c == 0x2800u) << x << "," << y << " shows " << c;
    }
  chafa_canvas_unref(canvas);
}

}  // namespace
