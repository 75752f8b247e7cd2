// SPDX-License-Identifier: GPL-3.0-or-later
// The emulated 80x25 text screen: character cells, the cursor and its shape.
#pragma once

#include <array>
#include <cstdint>

namespace platform {

inline constexpr int kTextColumns = 80;
inline constexpr int kTextRows = 25;

struct CursorShape {
  std::uint8_t first_line = 6;  // scan lines of an 8-line cell
  std::uint8_t last_line = 7;
  bool operator==(const CursorShape&) const = default;
};

class TextScreen {
 public:
  TextScreen();

  // Code page 437 character at 1-based column and row (a space when blank).
  std::uint8_t At(int column, int row) const;
  int CursorColumn() const { return column_; }
  int CursorRow() const { return row_; }
  CursorShape Shape() const { return shape_; }

  void Clear();
  // Writes one code at the cursor, acting on 7, 8, 10 and 13; returns true
  // for a bell.
  bool Put(std::uint8_t code);
  void LineEnd();
  // Moves the cursor; a position off the screen is ignored.
  void MoveCursor(int column, int row);
  void SetShape(CursorShape shape) { shape_ = shape; }

  bool operator==(const TextScreen&) const = default;

 private:
  void NextRow();
  void ScrollUp();

  std::array<std::array<std::uint8_t, kTextColumns>, kTextRows> cells_{};
  int column_ = 1;
  int row_ = 1;
  CursorShape shape_{};
};

}  // namespace platform
