// SPDX-License-Identifier: GPL-3.0-or-later
#include "backends/terminal/layout.h"

#include <algorithm>
#include <cmath>

namespace emu {

// Fits the emulated screen into a terminal's cells. FitPicture settles the rows first, derives the
// columns from them, and splits the spare cells evenly; an 80x24 terminal with cell_aspect 2 gives
// 64 columns by 24 rows at left 8, top 0. TerminalSizeProblem also demands the full text width,
// which the picture alone may not need.
std::optional<CellRect> FitPicture(int columns, int rows, double cell_aspect) {
  if (columns <= 0 || rows <= 0 || !(cell_aspect > 0)) return std::nullopt;
  // Width over height on the glass: columns / (rows * cell_aspect) = 4 / 3.
  // The most rows whose width, rounded to whole cells, still fits.
  const int fit_rows = std::min(rows, static_cast<int>(std::ceil((columns + 0.5) * 3.0 / (4.0 * cell_aspect))) - 1);
  if (fit_rows < kMinPictureRows) return std::nullopt;
  const int fit_columns = std::min(columns, static_cast<int>(std::lround(fit_rows * cell_aspect * 4.0 / 3.0)));
  return CellRect{(columns - fit_columns) / 2, (rows - fit_rows) / 2, fit_columns, fit_rows};
}

std::string SizeNeeded(double cell_aspect) {
  // At cell_aspect 2 the picture needs 27 columns, so the text width decides. The 1e-9 stops a
  // rounding error just above a whole number from adding a column.
  const int needed_columns =
      std::max(platform::kTextColumns, static_cast<int>(std::ceil(kMinPictureRows * cell_aspect * 4.0 / 3.0 - 1e-9)));
  return "Nebulor needs at least " + std::to_string(needed_columns) + " columns and " +
         std::to_string(kMinPictureRows) + " rows";
}

std::string TerminalSizeProblem(int columns, int rows, double cell_aspect) {
  if (columns >= platform::kTextColumns && FitPicture(columns, rows, cell_aspect)) return {};
  return "the terminal is " + std::to_string(columns) + "x" + std::to_string(rows) + "; " + SizeNeeded(cell_aspect);
}

int TextWindowTop(int cursor_row, int terminal_rows) {
  if (terminal_rows >= platform::kTextRows) return 1;
  const int top = cursor_row - (terminal_rows - 1) / 2;
  // With 10 rows and the cursor on row 25, top is 21 and is clamped to 16, so rows 16 to 25 show.
  return std::clamp(top, 1, platform::kTextRows - std::max(terminal_rows, 1) + 1);
}

int CursorStyle(platform::CursorShape shape) { return shape.first_line <= 4 ? 1 : 3; }

}  // namespace emu
