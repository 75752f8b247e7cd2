// SPDX-License-Identifier: GPL-3.0-or-later
#include "emulator/capture/text_dump.h"

#include <vector>

#include "emulator/capture/whole_file.h"
#include "platform/cp437.h"

namespace emu {

// Collects the rows first, so that blank ones can be dropped from the end before each gets its
// newline.
std::string TextScreenUtf8(const platform::TextScreen& text, bool drop_blank_tail) {
  std::vector<std::string> rows;
  for (int row = 1; row <= platform::kTextRows; ++row) {
    std::string line;
    for (int column = 1; column <= platform::kTextColumns; ++column)
      platform::AppendUtf8(line, platform::Cp437ToUnicode(text.At(column, row)));
    // For a blank row find_last_not_of gives npos, and npos + 1 wraps to 0, so the whole line
    // goes.
    line.erase(line.find_last_not_of(' ') + 1);
    rows.push_back(std::move(line));
  }
  if (drop_blank_tail)
    while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string all;
  for (const std::string& line : rows) all += line + "\n";
  return all;
}

std::string WriteTextFile(const platform::TextScreen& text, const std::string& path) {
  // Blank rows at the bottom stay, so the file has kTextRows lines.
  return WriteWholeFile(path, TextScreenUtf8(text, false));
}

}  // namespace emu
