// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>

#include "backends/terminal/layout.h"

namespace emu {

// Checks how a 4:3 picture is fitted and centred in a grid of character cells, what a terminal too
// small for it is told, and which rows of a 25-row text screen a shorter terminal shows. Worked
// sizes pin exact results, and sweeps over many sizes then hold the rules those results follow.
// The printer sits in the rectangle's own namespace because GoogleTest finds it there by
// argument-dependent lookup, so a failed comparison shows the size and position.
void PrintTo(const CellRect& r, std::ostream* os) {
  *os << r.columns << "x" << r.rows << " at " << r.left << "," << r.top;
}

}  // namespace emu

namespace {

using emu::CellRect;
using emu::FitPicture;
using emu::kMinPictureRows;
using emu::TerminalSizeProblem;
using emu::TextWindowTop;

TEST(TerminalLayout, PictureFillsTheTerminalAtFourToThree) {
  struct Case {
    int columns, rows;
    // Height of a cell over its width: 30 rows at 2.0 are as tall as 60 columns are wide, so 4:3
    // takes 80 columns.
    double aspect;
    // In the order left, top, columns, rows. An odd spare column goes to the right: 120 - 53
    // leaves 67, and left is 33.
    CellRect expected;
  };
  const Case cases[] = {
      {100, 30, 2.0, {10, 0, 80, 30}},                                   // rows limit, centred across
      {80, 24, 2.0, {8, 0, 64, 24}},    {80, 50, 2.0, {0, 10, 80, 30}},  // columns limit, centred down
      {80, 30, 2.0, {0, 0, 80, 30}},                                     // exact fit
      {120, 40, 1.0, {33, 0, 53, 40}},                                   // square cells
      {200, 50, 2.5, {16, 0, 167, 50}},                                  // tall cells
  };
  for (const Case& c : cases) {
    EXPECT_EQ(FitPicture(c.columns, c.rows, c.aspect), c.expected) << c.columns << "x" << c.rows << " @" << c.aspect;
  }
}

TEST(TerminalLayout, PictureIsTheLargestThatFitsAndKeepsItsShape) {
  for (const double aspect : {1.8, 2.0, 2.2}) {
    for (int columns = 80; columns <= 300; columns += 7) {
      for (int rows = kMinPictureRows; rows <= 90; rows += 3) {
        const auto fit = FitPicture(columns, rows, aspect);
        // Stops here on no picture, since the checks below dereference the result.
        ASSERT_TRUE(fit) << columns << "x" << rows;
        EXPECT_LE(fit->left + fit->columns, columns);
        EXPECT_LE(fit->top + fit->rows, rows);
        // Rounding the width to whole cells is the only departure from 4:3.
        const double width_on_glass = fit->rows * aspect * 4.0 / 3.0;
        EXPECT_LE(std::abs(fit->columns - width_on_glass), 0.5 + 1e-9) << columns << "x" << rows;
        // One more row would need more columns than there are.
        if (fit->rows < rows) {
          // The half column allows for rounding: a width below columns + 0.5 would still round to
          // one that fits.
          EXPECT_GE((fit->rows + 1) * aspect * 4.0 / 3.0, columns + 0.5) << columns << "x" << rows;
        }
      }
    }
  }
}

TEST(TerminalLayout, TooSmallTerminalsAreToldTheSizeNeeded) {
  EXPECT_EQ(TerminalSizeProblem(80, 24, 2.0), "");
  EXPECT_EQ(TerminalSizeProblem(80, kMinPictureRows, 2.0), "");
  EXPECT_EQ(TerminalSizeProblem(79, 30, 2.0), "the terminal is 79x30; Nebulor needs at least 80 columns and 10 rows");
  EXPECT_EQ(TerminalSizeProblem(120, kMinPictureRows - 1, 2.0),
            "the terminal is 120x9; Nebulor needs at least 80 columns and 10 rows");
  EXPECT_FALSE(FitPicture(200, kMinPictureRows - 1, 2.0));
  // Cells so tall that 80 columns hold no picture of 10 rows.
  EXPECT_EQ(TerminalSizeProblem(80, 40, 7.0), "the terminal is 80x40; Nebulor needs at least 94 columns and 10 rows");
  // Ten rows of these cells are 10 * 7 * 4 / 3 = 93.3 columns wide, so 94 is the first whole
  // number to hold them.
  EXPECT_EQ(TerminalSizeProblem(94, 40, 7.0), "");
}

TEST(TerminalLayout, ShortTerminalShowsTheRowsAroundTheCursor) {
  EXPECT_EQ(TextWindowTop(25, 25), 1);
  EXPECT_EQ(TextWindowTop(25, 60), 1);
  EXPECT_EQ(TextWindowTop(12, 24), 1);
  EXPECT_EQ(TextWindowTop(25, 24), 2);
  // Rows count from 1: 20 rows around row 12 are 3 to 22.
  EXPECT_EQ(TextWindowTop(12, 20), 3);
  EXPECT_EQ(TextWindowTop(1, 10), 1);
  EXPECT_EQ(TextWindowTop(25, 10), 16);
  // Stops short of 25 rows, as a taller terminal starts at 1 and runs past row 25, which the
  // second check forbids.
  for (int rows = 1; rows < 25; ++rows) {
    for (int cursor = 1; cursor <= 25; ++cursor) {
      const int top = TextWindowTop(cursor, rows);
      EXPECT_GE(top, 1);
      EXPECT_LE(top + rows - 1, 25) << "window runs past the screen";
      // This and the next check together keep the cursor's row inside the window.
      EXPECT_LE(top, cursor) << rows << " rows, cursor on " << cursor;
      EXPECT_GE(top + rows - 1, cursor) << rows << " rows, cursor on " << cursor;
    }
  }
}

}  // namespace
