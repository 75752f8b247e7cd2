// SPDX-License-Identifier: GPL-3.0-or-later
// Where the emulated screen goes in a terminal of a given size: the text
// rows shown when the terminal is short, and the picture of a graphics frame
// at the monitor's 4:3 shape.
#pragma once

#include <optional>
#include <string>

#include "platform/text_screen.h"

namespace emu {

// The smallest picture worth drawing, in terminal rows.
inline constexpr int kMinPictureRows = 10;

// A rectangle of terminal cells, 0-based.
struct CellRect {
  int left = 0;
  int top = 0;
  int columns = 0;
  int rows = 0;
  bool operator==(const CellRect&) const = default;
};

// The largest 4:3 picture that fits columns x rows cells, centred; cell_aspect
// is a cell's height over its width. Nothing when it would be under
// kMinPictureRows rows.
std::optional<CellRect> FitPicture(int columns, int rows, double cell_aspect);

// Empty when a terminal of this size can run the program; otherwise the one
// line that says what size it needs.
std::string TerminalSizeProblem(int columns, int rows, double cell_aspect);
// The size the program needs, in words, for a terminal made too small
// while it runs.
std::string SizeNeeded(double cell_aspect);

// The first text row (1-based) shown in a terminal of terminal_rows rows:
// all 25 when they fit, else the rows around the cursor's row.
int TextWindowTop(int cursor_row, int terminal_rows);

// The DECSCUSR style for a cursor shape: a blinking block for a cursor that
// covers the lower half or more of the cell, else a blinking underline.
int CursorStyle(platform::CursorShape shape);

}  // namespace emu
