// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>

#include "emulator/text/font_unifont.h"
#include "emulator/text/text_render.h"
#include "tests/support/temp_folder.h"

namespace emu {
namespace {

// Checks the text screen's picture from glyph to pixel: the compiled-in font is compared with the
// font file it must match, a screen is rendered and read back cell by cell, and the cursor's
// rectangle is worked out for several shapes and places. Columns and rows count from 1, and a cell
// is 8 by 16 pixels. The font file named by NEBULOR_UNIFONT_HEX must be readable, as the last two
// tests load or copy it.
bool Blank(const std::array<std::uint8_t, CellFont::kHeight>& glyph) {
  for (const std::uint8_t row : glyph)
    if (row != 0) return false;
  return true;
}

TEST(TextRender, FontHasADistinctGlyphForEveryCodeButTheBlankOnes) {
  const CellFont& font = kCp437Font;
  std::set<std::array<std::uint8_t, CellFont::kHeight>> distinct;
  for (int code = 0; code < 256; ++code) {
    const bool blank_code = code == 0 || code == 32 || code == 255;
    EXPECT_EQ(Blank(font.rows[code]), blank_code) << "code " << code;
    if (!blank_code) distinct.insert(font.rows[code]);
  }
  // 256 codes less the three blank ones; two codes with the same glyph would merge in the set and
  // lower the count.
  EXPECT_EQ(distinct.size(), 253u);
}

TEST(TextRender, CellsShowTheirGlyphsAndPicturesLeaveTheCursorOut) {
  platform::TextScreen text;
  text.Clear();
  text.MoveCursor(3, 2);
  for (const std::uint8_t code : {std::uint8_t{'A'}, std::uint8_t{0xDB}}) text.Put(code);  // the cursor is now at 5,2
  text.MoveCursor(79, 25);
  text.Put(0xB1);
  // The cursor goes to an empty cell with its fullest shape, so a cursor drawn into the picture
  // would light pixels where none are expected.
  text.MoveCursor(5, 2);
  text.SetShape({0, 7});
  IndexedImage image;
  RenderTextScreen(text, image);
  ASSERT_EQ(image.width, 640);
  ASSERT_EQ(image.height, 400);
  EXPECT_EQ(image.palette, (std::vector<platform::Rgb>{{0, 0, 0}, {170, 170, 170}}));
  const CellFont& font = kCp437Font;
  const auto cell = [&](int column, int row, int line) {
    std::uint8_t bits = 0;
    for (int x = 0; x < 8; ++x)
      bits = static_cast<std::uint8_t>(
          bits << 1 | image.pixels[static_cast<std::size_t>(((row - 1) * 16 + line) * 640 + (column - 1) * 8 + x)]);
    return bits;
  };
  int lit = 0;
  // Pixels are palette indexes 0 or 1, so their sum is the number lit.
  for (const std::uint8_t pixel : image.pixels) lit += pixel;
  int expected_lit = 0;
  for (int line = 0; line < 16; ++line) {
    EXPECT_EQ(cell(3, 2, line), font.rows['A'][line]) << line;
    EXPECT_EQ(cell(4, 2, line), 0xFF) << line;  // the full block
    EXPECT_EQ(cell(79, 25, line), font.rows[0xB1][line]) << line;
    EXPECT_EQ(cell(5, 2, line), 0) << line;  // under the cursor
    for (const int code : {int{'A'}, 0xDB, 0xB1}) expected_lit += __builtin_popcount(font.rows[code][line]);
  }
  EXPECT_EQ(lit, expected_lit);  // nothing else is drawn
}

TEST(TextRender, CursorCoversTheShapesScanLinesAsEighthsOfTheCell) {
  EXPECT_EQ(CursorBlock(1, 1, {6, 7}, 8, 16), (PixelRect{0, 12, 8, 4}));
  EXPECT_EQ(CursorBlock(80, 25, {4, 7}, 8, 16), (PixelRect{632, 392, 8, 8}));
  EXPECT_EQ(CursorBlock(10, 3, {0, 7}, 8, 16), (PixelRect{72, 32, 8, 16}));
  // No block comes from a start below its end, a scan line past 7, or a column past 80.
  EXPECT_EQ(CursorBlock(1, 1, {7, 6}, 8, 16), std::nullopt);
  EXPECT_EQ(CursorBlock(1, 1, {0, 9}, 8, 16), std::nullopt);
  EXPECT_EQ(CursorBlock(81, 1, {6, 7}, 8, 16), std::nullopt);
}

TEST(TextRender, CompiledInGlyphsAreThoseOfTheFontFile) {
  CellFont font;
  std::string error;
  ASSERT_TRUE(LoadCp437Font(NEBULOR_UNIFONT_HEX, font, error)) << error;
  for (int code = 0; code < 256; ++code) EXPECT_EQ(kCp437Font.rows[code], font.rows[code]) << "code " << code;
}

TEST(TextRender, FontFileLackingAGlyphOrHoldingOnlyAWideOneIsRefused) {
  std::ifstream installed(NEBULOR_UNIFONT_HEX);
  ASSERT_TRUE(installed);
  std::ostringstream without_house;
  std::string line;
  while (std::getline(installed, line))
    if (!line.starts_with("2302:")) without_house << line << "\n";
  const test_support::TempFolder folder;
  const std::string path = folder.Path("nebulor-font.hex");
  // Two ways to lack the glyph: no entry at all, or one of 64 hex digits, which is 16 pixels wide.
  // Both must give the same message.
  for (const std::string& extra : {std::string(), std::string("2302:") + std::string(64, 'F') + "\n"}) {
    // The unnamed stream closes at the end of the statement, so the file is complete before it is
    // loaded.
    std::ofstream(path) << without_house.str() << extra;
    CellFont font;
    std::string error;
    EXPECT_FALSE(LoadCp437Font(path, font, error));
    EXPECT_EQ(error, "the console font " + path + " has no 8x16 glyph for U+2302 (code 127)");
  }
  // 32 hex digits are 16 rows of two, the 8x16 form, so each row reads 0x11.
  std::ofstream(path) << without_house.str() << "2302:" << std::string(32, '1') << "\n";
  CellFont font;
  std::string error;
  EXPECT_TRUE(LoadCp437Font(path, font, error)) << error;
  EXPECT_EQ(font.rows[127][0], 0x11);

  EXPECT_FALSE(LoadCp437Font("/nonexistent/unifont.hex", font, error));
  EXPECT_EQ(error, "cannot read the console font /nonexistent/unifont.hex (install the unifont package)");
}

}  // namespace
}  // namespace emu
