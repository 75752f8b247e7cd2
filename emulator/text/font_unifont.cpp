// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/text/font_unifont.h"

#include <charconv>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/cp437.h"

namespace emu {

namespace {

// Fills a 256-glyph font from a .hex file and writes a font out as C++ source. LoadCp437Font maps
// each wanted character to its codes, scans the file line by line, has ParseRows turn 32 hex
// digits into 16 row bytes, and then checks that every code was found. Lines that do not parse are
// skipped, so they surface only as a missing glyph. A failed load may leave the font partly
// filled.
std::optional<std::array<std::uint8_t, CellFont::kHeight>> ParseRows(std::string_view hex) {
  std::array<std::uint8_t, CellFont::kHeight> rows{};
  if (hex.size() != 2 * rows.size()) return std::nullopt;  // a 16-wide glyph has 64 digits
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const auto [end, error] = std::from_chars(hex.data() + 2 * i, hex.data() + 2 * i + 2, rows[i], 16);
    if (error != std::errc() || end != hex.data() + 2 * i + 2) return std::nullopt;
  }
  return rows;
}

}  // namespace

bool LoadCp437Font(const std::string& path, CellFont& font, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot read the console font " + path + " (install the unifont package)";
    return false;
  }
  // Several codes can share a character (0 and 32 both show a space).
  std::unordered_map<char32_t, std::vector<int>> wanted;
  for (int code = 0; code < 256; ++code)
    wanted[platform::Cp437ToUnicode(static_cast<std::uint8_t>(code))].push_back(code);
  std::vector<bool> found(256, false);
  std::string line;
  while (std::getline(file, line)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    std::uint32_t point = 0;
    const auto [end, parse_error] = std::from_chars(line.data(), line.data() + colon, point, 16);
    // The number must reach right up to the colon; a line with other text there is skipped.
    if (parse_error != std::errc() || end != line.data() + colon) continue;
    const auto codes = wanted.find(point);
    if (codes == wanted.end()) continue;
    std::string_view hex(line);
    hex.remove_prefix(colon + 1);
    while (!hex.empty() && (hex.back() == '\r' || hex.back() == ' ')) hex.remove_suffix(1);
    const auto rows = ParseRows(hex);
    if (!rows) continue;
    for (const int code : codes->second) {
      font.rows[code] = *rows;
      found[code] = true;
    }
  }
  // Codes are checked in order, so the error names the lowest one missing.
  for (int code = 0; code < 256; ++code) {
    if (found[code]) continue;
    char number[8];
    std::snprintf(number, sizeof number, "%04X",
                  static_cast<unsigned>(platform::Cp437ToUnicode(static_cast<std::uint8_t>(code))));
    error = "the console font " + path + " has no 8x16 glyph for U+" + number + " (code " + std::to_string(code) + ")";
    return false;
  }
  return true;
}

std::string CellFontSource(const CellFont& font, const std::string& origin) {
  // origin lands in a // comment, so it has to be one line. The include brings the header's extern
  // declaration: without it a const at namespace scope would be visible in that source alone. The
  // three braces open CellFont, its array and the array inside that.
  std::string source = "// Made from " + origin +
                       " when the program was built.\n"
                       "#include \"emulator/text/font_unifont.h\"\n\n"
                       "namespace emu {\n\n"
                       "const CellFont kCp437Font{{{\n";
  for (const auto& glyph : font.rows) {
    source += "    {";
    for (const std::uint8_t row : glyph) {
      char number[8];
      std::snprintf(number, sizeof number, "0x%02X,", row);
      source += number;
    }
    source += "},\n";
  }
  return source + "}}};\n\n}  // namespace emu\n";
}

}  // namespace emu
