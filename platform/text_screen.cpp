// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/text_screen.h"

#include <algorithm>

namespace platform {

namespace {
constexpr std::uint8_t kBlank = ' ';
}

TextScreen::TextScreen() { Clear(); }

std::uint8_t TextScreen::At(int column, int row) const { return cells_[row - 1][column - 1]; }

// Leaves the cursor's shape as it was.
void TextScreen::Clear() {
  for (auto& line : cells_) line.fill(kBlank);
  column_ = 1;
  row_ = 1;
}

bool TextScreen::Put(std::uint8_t code) {
  switch (code) {
    case 7: return true;
    case 8:
      // Moves without erasing; at column 1 the cursor stays.
      if (column_ > 1) --column_;
      return false;
    case 10: NextRow(); return false;
    case 13: column_ = 1; return false;
    default:
      cells_[row_ - 1][column_ - 1] = code;
      // Wrapping at once keeps column_ within 1 to 80, so the next write indexes a valid cell; a
      // character at column 80, row 25 scrolls immediately.
      if (++column_ > kTextColumns) {
        column_ = 1;
        NextRow();
      }
      return false;
  }
}

void TextScreen::LineEnd() {
  column_ = 1;
  NextRow();
}

void TextScreen::MoveCursor(int column, int row) {
  if (column < 1 || column > kTextColumns || row < 1 || row > kTextRows) return;
  column_ = column;
  row_ = row;
}

void TextScreen::NextRow() {
  if (row_ < kTextRows)
    ++row_;
  else
    ScrollUp();
}

void TextScreen::ScrollUp() {
  // Rows 2 to 25 move up by one and the top row is lost; row_ stays at 25.
  std::move(cells_.begin() + 1, cells_.end(), cells_.begin());
  cells_.back().fill(kBlank);
}

}  // namespace platform
