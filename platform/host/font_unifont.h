// The code page 437 glyphs of the text screen, taken from GNU Unifont's .hex
// file (the unifont package), so that no glyph is drawn by hand.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform::host {

struct CellFont {
  static constexpr int kWidth = 8;
  static constexpr int kHeight = 16;
  // Row bits of every code's glyph, the leftmost pixel in the top bit.
  std::array<std::array<std::uint8_t, kHeight>, 256> rows{};
};

inline constexpr const char* kUnifontHexPath = "/usr/share/unifont/unifont.hex";

// Reads the glyph of every code's Unicode counterpart from a .hex file
// ("CODEPOINT:HEXBITS" lines); false and an error text when the file cannot
// be read or lacks an 8x16 glyph for one of them.
bool LoadCp437Font(const std::string& path, CellFont& font, std::string& error);

// The font of the installed package, read once; nullptr and the error text
// when it is missing.
const CellFont* InstalledCp437Font(std::string& error);

}  // namespace platform::host
