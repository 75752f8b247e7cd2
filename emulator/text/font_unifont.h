// SPDX-License-Identifier: GPL-3.0-or-later
// The code page 437 glyphs of the text screen, taken from GNU Unifont's .hex
// file (the unifont package) when the program is built and compiled into it,
// so that no glyph is drawn by hand and no font is needed at run time.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace emu {

struct CellFont {
  static constexpr int kWidth = 8;
  static constexpr int kHeight = 16;
  // Row bits of every code's glyph, the leftmost pixel in the top bit.
  std::array<std::array<std::uint8_t, kHeight>, 256> rows{};
};

// The glyphs compiled into the program.
extern const CellFont kCp437Font;

// Reads the glyph of every code's Unicode counterpart from a .hex file
// ("CODEPOINT:HEXBITS" lines); false and an error text when the file cannot
// be read or lacks an 8x16 glyph for one of them.
bool LoadCp437Font(const std::string& path, CellFont& font, std::string& error);

// The C++ source that defines kCp437Font as font.
std::string CellFontSource(const CellFont& font, const std::string& origin);

}  // namespace emu
