// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "backends/terminal/picture.h"
#include "backends/terminal/shrink.h"
#include "platform/cp437.h"

namespace {

using emu::FramePalette;
using emu::ShrinkKeepingLight;
using emu::ToRgba;

TEST(TerminalPicture, LoneStarSurvivesALargeReduction) {
  const auto palette = FramePalette(16);
  std::vector<std::uint8_t> frame(640 * 200, 0);
  frame[101 * 640 + 321] = 15;
  const auto small = ShrinkKeepingLight(frame, 640, 200, 128, 40, palette);
  ASSERT_EQ(small.size(), 128u * 40u);
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 128; ++x) EXPECT_EQ(small[y * 128 + x], (x == 64 && y == 20) ? 15 : 0) << x << "," << y;
}

TEST(TerminalPicture, BrightestColourOfACellWins) {
  const auto palette = FramePalette(16);
  // Light grey (7) is brighter than dark grey (8) despite its lower number;
  // yellow (14) beats blue (1).
  const std::vector<std::uint8_t> frame = {8, 7, 1, 14, 0, 0, 0, 0};
  EXPECT_EQ(ShrinkKeepingLight(frame, 4, 2, 2, 1, palette), (std::vector<std::uint8_t>{7, 14}));
}

TEST(TerminalPicture, TwoColourModeAndEnlarging) {
  const auto palette = FramePalette(2);
  const std::vector<std::uint8_t> frame = {0, 1};
  EXPECT_EQ(ShrinkKeepingLight(frame, 2, 1, 4, 2, palette), (std::vector<std::uint8_t>{0, 0, 1, 1, 0, 0, 1, 1}));
}

// A block of the target, shrunk alone, is that block of the whole frame
// shrunk, and the source columns it is said to cover are exactly those it
// depends on. Sizes whose ratios do not divide, shrinking and enlarging.
TEST(TerminalPicture, ABlockShrunkAloneIsThatBlockOfTheWholeFrame) {
  const struct {
    int width, height, target_width, target_height, colours;
  } cases[] = {
      {640, 480, 214, 160, 16},  // a 107x40 picture: dots of 2 and 3 pixels
      {640, 350, 160, 120, 16},  // rows of 2 and 3 pixels
      {320, 200, 106, 80, 4},    // CGA's four colours
      {320, 200, 400, 240, 16},  // enlarged: pixels repeat over dots
      {640, 200, 26, 40, 2},     // two colours, columns of 24 and 25 pixels
  };
  std::uint32_t seed = 99;
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " to " + std::to_string(c.target_width) +
                 "x" + std::to_string(c.target_height));
    const auto palette = FramePalette(c.colours);
    std::vector<std::uint8_t> frame(static_cast<std::size_t>(c.width) * c.height);
    for (auto& pixel : frame) pixel = next() % 5 == 0 ? static_cast<std::uint8_t>(next() % c.colours) : 0;
    const auto whole = ShrinkKeepingLight(frame, c.width, c.height, c.target_width, c.target_height, palette);
    emu::LightShrinker shrinker;
    shrinker.Set(c.width, c.height, c.target_width, c.target_height, palette);
    for (const auto& [first_column, columns] : {std::pair{0, 16}, {5, 16}, {c.target_width - 11, 11}}) {
      const int first_row = c.target_height / 2;
      std::vector<std::uint8_t> block(static_cast<std::size_t>(columns) * 4);
      shrinker.Shrink(frame, first_row, 4, first_column, columns, block);
      for (int y = 0; y < 4; ++y)
        for (int x = 0; x < columns; ++x)
          ASSERT_EQ(block[static_cast<std::size_t>(y) * columns + x],
                    whole[static_cast<std::size_t>(first_row + y) * c.target_width + first_column + x])
              << "dot " << first_column + x << "," << first_row + y;
      // One lit source column on black lights the block exactly when it
      // lies within the columns the block covers.
      const auto [first, last] = shrinker.Columns(first_column, columns);
      for (const int column : {first - 1, first, last - 1, last}) {
        if (column < 0 || column >= c.width) continue;
        std::vector<std::uint8_t> lit(frame.size(), 0);
        for (int y = 0; y < c.height; ++y)
          lit[static_cast<std::size_t>(y) * c.width + column] = static_cast<std::uint8_t>(c.colours - 1);
        shrinker.Shrink(lit, first_row, 4, first_column, columns, block);
        EXPECT_EQ(std::ranges::any_of(block, [](std::uint8_t dot) { return dot != 0; }),
                  column >= first && column < last)
            << "source column " << column << ", block's source [" << first << ", " << last << ")";
      }
    }
  }
}

TEST(TerminalPicture, RgbaRepeatsEachPixelAsABlock) {
  const auto palette = FramePalette(16);
  const std::vector<std::uint8_t> pixels = {4, 15};  // red, white
  std::vector<std::uint8_t> rgba(3, 9);              // what was there before is replaced
  ToRgba(pixels, 2, 2, 2, palette, rgba);
  const std::vector<std::uint8_t> red = {170, 0, 0, 255};
  const std::vector<std::uint8_t> white = {255, 255, 255, 255};
  std::vector<std::uint8_t> row;
  for (const auto* c : {&red, &red, &white, &white}) row.insert(row.end(), c->begin(), c->end());
  std::vector<std::uint8_t> expected = row;
  expected.insert(expected.end(), row.begin(), row.end());
  EXPECT_EQ(rgba, expected);
}

// One cell of a printed picture: its character and the colour it was set in.
struct Cell {
  char32_t ch = 0;
  unsigned colour = 0;
};

// Reads a picture printed in characters as a terminal would, from the
// colour given on: control sequences set the colour, '\n' ends a row, and
// every character fills a cell.
std::vector<std::vector<Cell>> ReadCells(const std::string& printed, unsigned& colour) {
  std::vector<std::vector<Cell>> rows(1);
  for (std::size_t at = 0; at < printed.size();) {
    if (printed[at] == '\033' && at + 1 < printed.size() && printed[at + 1] == '[') {
      std::size_t end = at + 2;
      while (end < printed.size() && !(printed[end] >= 0x40 && printed[end] <= 0x7E)) ++end;
      const std::string parameters = printed.substr(at + 2, end - at - 2);
      unsigned r = 0, g = 0, b = 0;
      if (end < printed.size() && printed[end] == 'm' &&
          std::sscanf(parameters.c_str(), "38;2;%u;%u;%u", &r, &g, &b) == 3)
        colour = r << 16 | g << 8 | b;
      at = end + 1;
    } else if (printed[at] == '\n') {
      rows.emplace_back();
      ++at;
    } else {
      const auto [ch, length] = platform::DecodeUtf8(printed, at);
      EXPECT_GT(length, 0u) << "malformed UTF-8 at byte " << at;
      rows.back().push_back({ch, colour});
      at += length > 0 ? length : 1;
    }
  }
  return rows;
}

// The cells a picture printed in characters shows with its pieces written
// where they go, one after another: each read alone, or each in the colour
// the pieces before it left set, as a terminal takes them.
std::vector<std::vector<Cell>> Show(const std::vector<emu::PicturePiece>& pieces, bool each_alone) {
  std::vector<std::vector<Cell>> screen;
  unsigned colour = 0;
  for (const auto& piece : pieces) {
    if (each_alone) colour = 0;
    const auto cells = ReadCells(piece.text, colour);
    EXPECT_EQ(cells.size(), 1u) << "a piece is on one row";
    const auto row = static_cast<std::size_t>(piece.row);
    if (screen.size() <= row) screen.resize(row + 1);
    EXPECT_EQ(screen[row].size(), static_cast<std::size_t>(piece.column)) << "pieces follow one another";
    screen[row].insert(screen[row].end(), cells[0].begin(), cells[0].end());
  }
  return screen;
}

// A 640x200 frame with a border and one star, as an 80x24 terminal shows it.
TEST(TerminalPicture, BrailleCellsShowEveryLitDot) {
  std::vector<std::uint8_t> pixels(640 * 200, 0);
  for (int x = 0; x < 640; ++x) pixels[x] = pixels[199 * 640 + x] = 15;
  for (int y = 0; y < 200; ++y) pixels[y * 640] = pixels[y * 640 + 639] = 15;
  pixels[101 * 640 + 321] = 14;
  char term[] = "TERM=xterm-256color";
  char colorterm[] = "COLORTERM=truecolor";
  char* environment[] = {term, colorterm, nullptr};
  emu::TerminalPicture picture(environment);
  ASSERT_TRUE(picture.Symbols());
  const platform::ShownScreen frame{true, nullptr, 640, 200, 16, pixels};
  const auto cells = Show(picture.Print(frame, 64, 24, 10, 20), true);
  ASSERT_EQ(cells.size(), 24u);
  for (int y = 0; y < 24; ++y) ASSERT_EQ(cells[y].size(), 64u) << "row " << y;
  // Dots 1 2 3 7 run down the left of a cell, 4 5 6 8 down its right.
  EXPECT_EQ(cells[0][0].ch, 0x284Fu);    // left column and top row
  EXPECT_EQ(cells[0][63].ch, 0x28B9u);   // right column and top row
  EXPECT_EQ(cells[23][0].ch, 0x28C7u);   // left column and bottom row
  EXPECT_EQ(cells[23][63].ch, 0x28F8u);  // right column and bottom row
  EXPECT_EQ(cells[0][30].ch, 0x2809u);   // top row
  EXPECT_EQ(cells[10][0].ch, 0x2847u);   // left column
  EXPECT_EQ(cells[0][0].colour, 0xFFFFFFu) << "white";
  // The star: dot (64, 48) of 128x96 is the top left dot of cell (32, 12).
  EXPECT_EQ(cells[12][32].ch, 0x2801u);
  EXPECT_EQ(cells[12][32].colour, 0xFFFF55u) << "yellow";
  for (int y = 1; y < 23; ++y)
    for (int x = 1; x < 63; ++x) {
      if (x == 32 && y == 12) continue;
      const char32_t c = cells[y][x].ch;
      EXPECT_TRUE(c == ' ' || c == 0x2800u) << x << "," << y << " shows " << static_cast<unsigned>(c);
    }
}

// Cells that differ in one dot or in colour alone, and cells met again after
// others: each shows its own dots, in its own colour. One pixel a dot.
TEST(TerminalPicture, EachCellShowsItsOwnDotsAndColour) {
  constexpr int kColumns = 32;
  constexpr int kRows = 10;
  std::vector<std::uint8_t> pixels(kColumns * 2 * kRows * 4, 0);
  const auto light = [&pixels](int cell, int row, int dot_x, int dot_y, std::uint8_t colour) {
    pixels[static_cast<std::size_t>(row * 4 + dot_y) * kColumns * 2 + cell * 2 + dot_x] = colour;
  };
  // Braille dots 1 2 3 7 run down a cell's left, 4 5 6 8 down its right.
  const std::uint32_t kDotBit[4][2] = {{0x01, 0x08}, {0x02, 0x10}, {0x04, 0x20}, {0x40, 0x80}};
  struct Expected {
    int cell, row;
    char32_t ch;
    unsigned colour;
  };
  std::vector<Expected> expected;
  const std::uint8_t yellow = 14, cyan = 11;
  // Each single dot, in yellow, then in cyan, then in yellow again; on
  // the next row, a cell lit but for one dot, for each dot.
  for (int dot = 0; dot < 8; ++dot) {
    const int x = dot % 2, y = dot / 2;
    for (const auto& [offset, colour] : {std::pair{0, yellow}, {8, cyan}, {16, yellow}}) {
      light(offset + dot, 1, x, y, colour);
      expected.push_back({offset + dot, 1, 0x2800 + kDotBit[y][x], colour == yellow ? 0xFFFF55u : 0x55FFFFu});
    }
    std::uint32_t all_but_one = 0;
    for (int other = 0; other < 8; ++other)
      if (other != dot) {
        light(dot, 2, other % 2, other / 2, yellow);
        all_but_one |= kDotBit[other / 2][other % 2];
      }
    expected.push_back({dot, 2, 0x2800 + all_but_one, 0xFFFF55u});
  }
  char term[] = "TERM=xterm-256color";
  char colorterm[] = "COLORTERM=truecolor";
  char* environment[] = {term, colorterm, nullptr};
  emu::TerminalPicture picture(environment);
  const platform::ShownScreen frame{true, nullptr, kColumns * 2, kRows * 4, 16, pixels};
  const auto cells = Show(picture.Print(frame, kColumns, kRows, 10, 20), true);
  ASSERT_EQ(cells.size(), static_cast<std::size_t>(kRows));
  for (const Expected& e : expected) {
    const Cell& shown = cells[e.row][e.cell];
    EXPECT_EQ(shown.ch, e.ch) << "cell " << e.cell << "," << e.row;
    EXPECT_EQ(shown.colour, e.colour) << "cell " << e.cell << "," << e.row;
  }
  // In two colours the same pixel values show another colour.
  const platform::ShownScreen two{true, nullptr, kColumns * 2, kRows * 4, 2, pixels};
  const platform::Rgb white = FramePalette(2)[cyan];
  const auto in_two = Show(picture.Print(two, kColumns, kRows, 10, 20), true);
  EXPECT_EQ(in_two[1][8].ch, expected[1].ch);
  EXPECT_EQ(in_two[1][8].colour, static_cast<unsigned>(white.r << 16 | white.g << 8 | white.b));
}

// Blanks between cells of one colour leave that colour set: a piece of two
// yellow stars with blanks between and a cyan one after them sets its
// colours twice, in every colour mode, and its blanks show in the colour
// before them.
TEST(TerminalPicture, BlanksBetweenCellsOfOneColourKeepIt) {
  std::vector<std::uint8_t> pixels(16 * 4, 0);
  pixels[0] = 14;      // cell 0: yellow
  pixels[2 * 3] = 14;  // cell 3: yellow
  pixels[2 * 5] = 11;  // cell 5: cyan
  const platform::ShownScreen frame{true, nullptr, 16, 4, 16, pixels};
  for (const char* term : {"TERM=xterm-256color", "TERM=screen", "TERM=linux"}) {
    SCOPED_TRACE(term);
    std::string entry = term;
    char colorterm[] = "COLORTERM=truecolor";
    char* environment[] = {entry.data(), std::string_view(term) == "TERM=xterm-256color" ? colorterm : nullptr,
                           nullptr};
    emu::TerminalPicture picture(environment);
    const auto& printed = picture.Print(frame, 8, 1, 10, 20);
    ASSERT_EQ(printed.size(), 1u);
    const std::string& text = printed[0].text;
    ASSERT_TRUE(text.starts_with(picture.BlackBackground()));
    std::size_t sequences = 0;
    for (std::size_t at = text.find('\033'); at != std::string::npos; at = text.find('\033', at + 1)) ++sequences;
    EXPECT_EQ(sequences, 3u) << "black, yellow and cyan: " << text.substr(1);
    unsigned colour = 0;
    const auto cells = ReadCells(text, colour);
    ASSERT_EQ(cells.size(), 1u);
    ASSERT_EQ(cells[0].size(), 8u);
    EXPECT_NE(cells[0][3].ch, U' ');
    for (const int blank : {1, 2, 4}) {
      EXPECT_EQ(cells[0][blank].ch, U' ') << "cell " << blank;
      if (picture.BlackBackground().starts_with("\033[48;2;")) {
        EXPECT_EQ(cells[0][blank].colour, 0xFFFF55u) << "cell " << blank;
      }
    }
  }
}

// A piece written right after the one before it on its row drops its black
// only when it sets its own colour before its first cell; one that begins
// with a blank, or was printed without colours, is written whole.
TEST(TerminalPicture, APieceContinuesTheOneBeforeOnlyWhenItSetsItsColourFirst) {
  const std::string black = "\033[48;5;16m";
  const struct {
    const char* what;
    std::string text;
    std::string black;
    std::optional<std::string> continuing;
  } cases[] = {
      {"colour first", black + "\033[38;5;227m\u2801 ", black, "\033[38;5;227m\u2801 "},
      {"a blank first", black + " \033[38;5;227m\u2801", black, std::nullopt},
      {"a dot first", black + "\u2801\033[38;5;227m\u2801", black, std::nullopt},
      {"all blank", black + "        ", black, std::nullopt},
      {"no colours", "\u2801\u2802", "", std::nullopt},
      {"another black", "\033[40m\033[93m\u2801", black, std::nullopt},
  };
  for (const auto& c : cases) {
    const auto continuing = emu::ContinuingPiece(c.text, c.black);
    EXPECT_EQ(continuing ? std::optional<std::string>(*continuing) : std::nullopt, c.continuing) << c.what;
  }
}

// A star field on whatever background the terminal has: every braille row
// starts on black and nothing in it resets the background; a sixel picture
// asks for none of the terminal's background to show through.
TEST(TerminalPicture, FramesAreOnTheMonitorsBlackInEveryColourMode) {
  std::vector<std::uint8_t> pixels(320 * 200, 0);
  pixels[50 * 320 + 100] = 14;
  pixels[150 * 320 + 200] = 11;
  const platform::ShownScreen frame{true, nullptr, 320, 200, 16, pixels};
  const struct {
    std::vector<std::string> environment;
    std::string black;
  } cases[] = {
      {{"TERM=xterm-256color", "COLORTERM=truecolor"}, "\033[48;2;0;0;0m"},
      {{"TERM=screen"}, "\033[48;5;16m"},
      {{"TERM=linux"}, "\033[40m"},
      {{"TERM=mlterm"}, "\033[48;5;16m"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> entries = c.environment;
    std::vector<char*> environment;
    for (std::string& entry : entries) environment.push_back(entry.data());
    environment.push_back(nullptr);
    emu::TerminalPicture picture(environment.data());
    const auto& printed = picture.Print(frame, 40, 15, 10, 20);
    SCOPED_TRACE(c.environment[0]);
    EXPECT_EQ(picture.BlackBackground(), c.black);
    if (!picture.Symbols()) {
      ASSERT_EQ(printed.size(), 1u);
      EXPECT_TRUE(printed.front().text.starts_with("\033P0;0;")) << printed.front().text.substr(0, 12);
      continue;
    }
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(printed.back().row, 14);
    for (const auto& piece : printed) {
      SCOPED_TRACE("piece at " + std::to_string(piece.column) + "," + std::to_string(piece.row));
      const std::string& text = piece.text;
      EXPECT_EQ(text.find('\n'), std::string::npos);
      EXPECT_TRUE(text.starts_with(c.black));
      for (const char* reset : {"\033[m", "\033[0m", "\033[49m", ";49m", "[49;"})
        EXPECT_EQ(text.find(reset), std::string::npos) << "has " << reset + 1;
      EXPECT_EQ(text.find("48;", c.black.size()), std::string::npos) << "sets a background";
    }
  }
}

// A frame of stars in every colour: each piece read alone shows what it
// shows read after all the pieces before it, so that a piece left as it was
// may be skipped.
TEST(TerminalPicture, EachBraillePieceStandsAlone) {
  std::vector<std::uint8_t> pixels(320 * 200, 0);
  for (int i = 0; i < 1500; ++i) pixels[(i * 7919) % (320 * 200)] = static_cast<std::uint8_t>(1 + i % 15);
  const platform::ShownScreen frame{true, nullptr, 320, 200, 16, pixels};
  char term[] = "TERM=xterm-256color";
  char colorterm[] = "COLORTERM=truecolor";
  char* environment[] = {term, colorterm, nullptr};
  emu::TerminalPicture picture(environment);
  ASSERT_TRUE(picture.Symbols());
  const auto& printed = picture.Print(frame, 40, 15, 10, 20);
  const auto whole = Show(printed, false);
  const auto alone = Show(printed, true);
  ASSERT_EQ(whole.size(), 15u);
  ASSERT_EQ(alone.size(), 15u);
  int rows_in_colour = 0;
  for (std::size_t y = 0; y < 15; ++y) {
    ASSERT_EQ(alone[y].size(), 40u) << "row " << y;
    ASSERT_EQ(whole[y].size(), 40u) << "row " << y;
    bool coloured = false;
    for (std::size_t x = 0; x < 40; ++x) {
      EXPECT_EQ(alone[y][x].ch, whole[y][x].ch) << x << "," << y;
      if (whole[y][x].ch != ' ' && whole[y][x].ch != 0x2800u) {
        EXPECT_EQ(alone[y][x].colour, whole[y][x].colour) << x << "," << y;
        coloured = true;
      }
    }
    rows_in_colour += coloured;
  }
  EXPECT_GT(rows_in_colour, 10) << "the fixture must light most rows";
}

// Stars that move a pixel a frame, across the borders of the terminal's
// cells, in frames that also change colours and size: each picture printed
// after the frames before it is the one a picture printed afresh shows.
TEST(TerminalPicture, PiecesKeptFromTheLastFrameMatchAFullRedraw) {
  struct Frame {
    int width, height, colours;
  };
  const Frame frames[] = {{320, 200, 16}, {320, 200, 16}, {320, 200, 16}, {320, 200, 4},
                          {320, 200, 4},  {640, 200, 16}, {640, 200, 16}, {320, 200, 16}};
  char term[] = "TERM=xterm-256color";
  char colorterm[] = "COLORTERM=truecolor";
  char* environment[] = {term, colorterm, nullptr};
  emu::TerminalPicture incremental(environment);
  ASSERT_TRUE(incremental.Symbols());
  struct Star {
    int x, y, dx, dy;
    std::uint8_t colour;
  };
  std::vector<Star> stars;
  std::uint32_t seed = 12345;
  const auto next = [&seed] { return (seed = seed * 1664525u + 1013904223u) >> 8; };
  for (int i = 0; i < 300; ++i)
    stars.push_back({static_cast<int>(next() % 320), static_cast<int>(next() % 200), static_cast<int>(next() % 3) - 1,
                     static_cast<int>(next() % 3) - 1, static_cast<std::uint8_t>(1 + next() % 15)});
  int changed_pieces = 0;
  int kept_pieces = 0;
  std::vector<emu::PicturePiece> before;
  for (std::size_t f = 0; f < std::size(frames); ++f) {
    const Frame& shape = frames[f];
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(shape.width) * shape.height, 0);
    for (Star& s : stars) {
      // Every other frame the lower half stands still, so that rows stay.
      if (f % 2 == 0 || s.y < 100) {
        s.x = (s.x + s.dx + 320) % 320;
        s.y = (s.y + s.dy + 200) % 200;
      }
      pixels[static_cast<std::size_t>(s.y) * shape.width + s.x * shape.width / 320] =
          static_cast<std::uint8_t>(s.colour % shape.colours);
    }
    const platform::ShownScreen frame{true, nullptr, shape.width, shape.height, shape.colours, pixels};
    const std::vector<emu::PicturePiece> kept = incremental.Print(frame, 40, 15, 10, 20);
    emu::TerminalPicture afresh(environment);
    const auto& full = afresh.Print(frame, 40, 15, 10, 20);
    SCOPED_TRACE("frame " + std::to_string(f));
    ASSERT_EQ(kept.size(), full.size());
    for (std::size_t i = 0; i < kept.size(); ++i) {
      EXPECT_EQ(kept[i].row, full[i].row);
      EXPECT_EQ(kept[i].column, full[i].column);
      EXPECT_EQ(kept[i].text, full[i].text) << "piece at " << kept[i].column << "," << kept[i].row;
      if (!before.empty()) (kept[i].text == before[i].text ? kept_pieces : changed_pieces) += 1;
    }
    const auto shown = Show(kept, true);
    ASSERT_EQ(shown.size(), 15u);
    for (const auto& row : shown) EXPECT_EQ(row.size(), 40u);
    before = kept;
  }
  // The fixture must both change pieces and keep some.
  EXPECT_GT(changed_pieces, 50);
  EXPECT_GT(kept_pieces, 50);
}

// A piece is drawn again only when the pixels under it changed: a lone pixel
// lit, then moved away, on either side of every border between pieces and
// between rows, in pictures whose dots cover unequal runs of pixels, shows
// in the kept picture as in one printed afresh.
TEST(TerminalPicture, APixelAtTheEdgeOfAPieceIsDrawnWhereItGoes) {
  const struct {
    int width, height, columns, rows;
  } cases[] = {
      {640, 480, 53, 20},  // dots of 6 and 7 pixels; a last piece of 5 cells
      {640, 350, 27, 10},  // dots of 11 and 12 pixels, rows of 8 and 9
      {320, 200, 21, 12},  // dots of 7 and 8 pixels, rows of 4 and 5
  };
  char term[] = "TERM=xterm-256color";
  char colorterm[] = "COLORTERM=truecolor";
  char* environment[] = {term, colorterm, nullptr};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " + std::to_string(c.columns) + "x" +
                 std::to_string(c.rows));
    const int dot_columns = c.columns * 2;
    const int dot_rows = c.rows * 4;
    // The source pixels on each side of the borders between pieces, on a
    // row in the middle; and of the borders between rows, in one column.
    std::vector<std::pair<int, int>> places;
    for (int dot = 16; dot < dot_columns; dot += 16) {
      const int border = emu::RowsCovered(dot, c.width, dot_columns).first;
      places.insert(places.end(), {{border - 1, c.height / 2}, {border, c.height / 2}});
    }
    for (int dot = 4; dot < dot_rows; dot += 4 * 5) {
      const int border = emu::RowsCovered(dot, c.height, dot_rows).first;
      places.insert(places.end(), {{c.width / 3, border - 1}, {c.width / 3, border}});
    }
    emu::TerminalPicture kept(environment);
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(c.width) * c.height, 0);
    const platform::ShownScreen frame{true, nullptr, c.width, c.height, 16, pixels};
    kept.Print(frame, c.columns, c.rows, 10, 20);
    for (const auto& [x, y] : places) {
      std::ranges::fill(pixels, 0);
      pixels[static_cast<std::size_t>(y) * c.width + x] = 15;
      const auto& printed = kept.Print(frame, c.columns, c.rows, 10, 20);
      emu::TerminalPicture afresh(environment);
      const auto& full = afresh.Print(frame, c.columns, c.rows, 10, 20);
      ASSERT_EQ(printed.size(), full.size());
      int lit = 0;
      for (std::size_t i = 0; i < full.size(); ++i) {
        EXPECT_EQ(printed[i].text, full[i].text)
            << "pixel " << x << "," << y << ": piece at " << full[i].column << "," << full[i].row;
        lit += full[i].text.find("38;2;255;255;255") != std::string::npos;
      }
      EXPECT_EQ(lit, 1) << "pixel " << x << "," << y << " shows, in white, in one piece";
    }
  }
}

}  // namespace

// A kind asked for is drawn whatever the environment says, with the
// colours the environment gives; auto takes the environment's.
TEST(TerminalPicture, AKindAskedForOverridesTheEnvironment) {
  std::vector<std::uint8_t> pixels(320 * 200, 0);
  pixels[50 * 320 + 100] = 14;
  const platform::ShownScreen frame{true, nullptr, 320, 200, 16, pixels};
  using emu::TerminalPictures;
  const struct {
    const char* term;
    TerminalPictures kind;
    const char* starts;  // nullptr: braille
    const char* black;
  } cases[] = {
      {"TERM=xterm-256color", TerminalPictures::kSixel, "\033P0;0;", "\033[48;2;0;0;0m"},
      {"TERM=xterm-256color", TerminalPictures::kKitty, "\033_G", "\033[48;2;0;0;0m"},
      {"TERM=xterm-256color", TerminalPictures::kAuto, nullptr, "\033[48;2;0;0;0m"},
      {"TERM=mlterm", TerminalPictures::kBraille, nullptr, "\033[48;5;16m"},
      {"TERM=mlterm", TerminalPictures::kAuto, "\033P0;0;", "\033[48;5;16m"},
  };
  for (const auto& c : cases) {
    std::string entry = c.term;
    char* environment[] = {entry.data(), nullptr};
    emu::TerminalPicture picture(environment, c.kind);
    SCOPED_TRACE(std::string(c.term) + " kind " + std::to_string(static_cast<int>(c.kind)));
    EXPECT_EQ(picture.BlackBackground(), c.black);
    const auto& printed = picture.Print(frame, 40, 15, 10, 20);
    ASSERT_FALSE(printed.empty());
    EXPECT_EQ(picture.Symbols(), c.starts == nullptr);
    if (c.starts != nullptr) {
      ASSERT_EQ(printed.size(), 1u);
      EXPECT_TRUE(printed.front().text.starts_with(c.starts))
          << testing::PrintToString(printed.front().text.substr(0, 8));
    }
  }
}
